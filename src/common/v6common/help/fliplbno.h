// Mirroring a position left to right within a thumbnail layout: positions
// are numbered row by row, three to a row.
#pragma once

namespace v6common {

// The mirrored position of `llno` in layout `llcd` (1, 2 or 3); a position
// the layout does not swap, or any position of another layout, is
// returned as it is.
int flipLBNO(int llcd, int llno);

}  // namespace v6common
