#include "claslibs/vklib/navigation.h"

namespace vklib {

PictureButtons pictureButtons(double n, double noOfPics) {
  if (n == noOfPics) return {n != 1, false};  // the last one (or the only one)
  if (n == 1) return {false, true};
  return {true, true};
}

PictureButtons rowButtons(double n, size_t rows) {
  const double r = static_cast<double>(rows);
  if (rows <= 1) return {false, false};
  if (n == r) return {true, false};
  if (n == 1) return {false, true};
  return {true, true};
}

BlockButtons blockButtons(double n, double noOfPics, double showfrom, double blockSize) {
  if (noOfPics <= blockSize) return {n != 1, false, false, n != noOfPics};  // a single block
  if (noOfPics - showfrom < blockSize) return {true, true, false, n != noOfPics};  // the last block
  return {n != 1, showfrom != 1, true, true};
}

}  // namespace vklib
