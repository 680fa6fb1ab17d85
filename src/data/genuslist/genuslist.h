// The genus list of the first screen: the genera that have a hierarchy,
// finding a genus by typing, and the positions Go Near opens at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xbase { class DataSession; }

namespace data {

struct GenusRow {
  std::string display;   // hybrid prefix as stored, then the genus name as stored
  double code = 0;       // genus code (initno for the "None" row)
  std::string prefix;    // the hybrid prefix alone; empty when none
};

// Builds the list from `genstru` (order gcxsonxde) and `gendata` (order
// genuscd): each genus with a live top-level node once, sorted by the
// stored name in character order, prefixed afterwards. With no genus the
// list is the single row "None", `initno`, empty. `hasHybridG` tells
// whether `gendata` has the field `hybridG`. Leaves both tables' order and
// position as it found them.
std::vector<GenusRow> fillgens(xbase::DataSession& data, double initno, bool hasHybridG);

// Type-ahead: looks up `text` in capitals in `gendata` by tag `genus`.
struct GenusMatch {
  bool matched = false;   // the landed row's name begins with the text, ignoring case
  std::string name;       // that name, trimmed (empty when not matched)
  uint32_t recno = 0;     // the row landed on (RECCOUNT()+1 past the end)
};
GenusMatch lookUpGenus(xbase::DataSession& data, const std::string& text);

// The text of the search box after a change: cut at the cursor (a byte
// offset into the UTF-8 text), leading blanks dropped.
std::string cutAtCursor(const std::string& text, size_t cursor);

// Where Go Near opens the genus browse: the current row when `text` is
// empty, else the row landed on by looking up ever longer leading parts of
// the text (stopping at the first that fails, or at the whole text).
// Returns RECCOUNT()+1 past the last genus.
uint32_t goNearPosition(xbase::DataSession& data, const std::string& text, uint32_t currentRecno);

// The genus names in name order with their record numbers, for the browse.
struct BrowseRow {
  uint32_t recno;
  std::string genus;
};
std::vector<BrowseRow> genusBrowseRows(xbase::DataSession& data);

}  // namespace data
