// Which navigation buttons of a photo screen a click on entry N leaves
// enabled. The buttons' own actions are the screen's.
#pragma once

#include <cstddef>

namespace vklib {

// `cmdPrev` and `cmdnext`.
struct PictureButtons {
  bool prev = false;
  bool next = false;
  bool operator==(const PictureButtons&) const = default;
};

// `firstPic`, `PrevPic` (previous block), `nextPic` (next block), `lastPic`.
struct BlockButtons {
  bool first = false;
  bool prevBlock = false;
  bool nextBlock = false;
  bool last = false;
  bool operator==(const BlockButtons&) const = default;
};

// weethumb, thumbs05, thumbs22: by the number of entries in all.
PictureButtons pictureButtons(double n, double noOfPics);

// thumbs42: by the number of rows of `athumbs`.
PictureButtons rowButtons(double n, size_t rows);

// weethumb, thumbs05, thumbs22: the block of `blockSize` entries that
// begins at `showfrom`.
BlockButtons blockButtons(double n, double noOfPics, double showfrom, double blockSize);

}  // namespace vklib
