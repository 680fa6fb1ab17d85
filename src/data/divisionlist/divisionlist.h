// The divisions list of one genus: the working table `tempdivs` (one row per
// node shown, tag `disporder`) and the pick list `divs` built from it, every
// node followed by its sub-divisions, each level in listing order.
//
// `tempdivs` copies codes and listing orders from `genstru`. Its numeric
// fields take the widths of the `genstru` fields they copy (and never less
// than the classic 3 digits for codes and 2 for listing orders), and its
// positions and record numbers are as wide as the table's record count
// needs, so a node with a code above 999 or a listing order above 99 is
// listed, nudged and printed like any other, with its true values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/refusal.h"

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace data {

// One row of `divs`. The "None" row of an empty hierarchy holds `initno` in
// every number and level 0.
struct DivRow {
  std::string display;  // description without trailing blanks, 5 blanks in at level 2, 10 at level 3
  double recnum = 0;    // record of the node's `genstru` row
  double row = 0;       // record of the node's `tempdivs` row
  double dadcd = 0;     // parent code
  double soncd = 0;     // own code
  double seq = 0;       // listing order (0 when `genstru` has none)
  int level = 0;        // 1 to 3; 0 on the "None" row

  bool none() const { return level == 0; }
  // The description without trailing blanks (empty on the "None" row).
  std::string description() const { return none() ? std::string() : display.substr(indentOf(level)); }
  // The blanks that indent a description at a level.
  static size_t indentOf(int level) { return level == 2 ? 5 : level == 3 ? 10 : 0; }
};


// `filldivs`: re-creates `tempdivs` (alias "tempdivs", with its tag
// `disporder`) from the live nodes of the genus and returns the rows of
// `divs` in display order; the single "None" row when the genus has no
// node. Siblings are taken in `gcxdadxseq` order; a `genstru` without the
// listing order field lists them in `gcxdadxde` (description) order. Nodes
// below level 3 and nodes that cannot be reached from the top are left
// out. Leaves `genstru` on the order and record it had.
std::vector<DivRow> filldivs(xbase::DataSession& s, double genuscd, double initno);

// Puts the rows into the session array `divs` (six columns: display text,
// genstru record, tempdivs record, parent code, own code, listing order).
void storeDivs(session::Store& vars, const std::vector<DivRow>& rows);

// The row to select after a rebuild: `selected` (1-based; 0 for none) as
// it was, or the last row when it is beyond the rows now listed.
int selectionAfterRebuild(int selected, int rowCount);

// The node of the 1-based `row` (0 for none) that a double-click or Add Sub
// Division acts on; nullptr for no row and for the "None" row.
const DivRow* nodeOnRow(const std::vector<DivRow>& rows, int row);

// The 1-based row of the node with own code `soncd`; 0 when not listed.
int rowOfNode(const std::vector<DivRow>& rows, double soncd);

// Adding a sub-division below the node of `row`: refused at the third
// level, with the maker's support address `supportSite` to ask for more.
std::optional<Refusal> checkAddBelow(const DivRow& row, const std::string& supportSite);

// A listed node whose companion species row is missing (when it is opened
// and when it is printed).
Refusal companionMissing();

}  // namespace data
