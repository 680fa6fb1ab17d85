#include "common/v6common/help/fliplbno.h"

namespace v6common {

int flipLBNO(int llcd, int llno) {
  if (llno < 1) return llno;
  int row = (llno - 1) / 3;
  int column = (llno - 1) % 3;  // 0 left, 1 middle, 2 right
  switch (llcd) {
    case 1:  // seven rows; the outer positions swap, the middle stays
      if (row > 6 || column == 1) return llno;
      return row * 3 + (column == 0 ? 3 : 1);
    case 2:  // five rows; the first two swap, the third stays
    case 3:  // four rows
      if (row > (llcd == 2 ? 4 : 3) || column == 2) return llno;
      return row * 3 + (column == 0 ? 2 : 1);
    default:
      return llno;
  }
}

}  // namespace v6common
