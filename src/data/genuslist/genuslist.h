// The genus list of the first screen: the genera that have a hierarchy,
// finding a genus by typing, adding a genus to the list, the positions Go
// Near opens at, and opening a listed genus. A genus is shown as the list
// shows it wherever it is named (the divisions report too): its hybrid
// prefix as stored, then its name as stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/classification/classification.h"
#include "data/refusal.h"

namespace session { class Store; }
namespace xbase {
class DataSession;
class WorkArea;
}  // namespace xbase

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

// The row to select after the list is built: `selected` (1-based) as it
// was, or row 1 when it is no row or beyond the rows now listed.
int selectionAfterFill(int selected, int rowCount);

// Puts the rows into the session array `gens` (display text, genus code,
// hybrid prefix).
void storeGens(session::Store& vars, const std::vector<GenusRow>& rows);

// The genus of the 1-based `row` (0 for none) that a double-click opens;
// nullptr for no row and for the "None" row (code `initno`).
const GenusRow* genusOnRow(const std::vector<GenusRow>& rows, int row, double initno);

// The listed genus `genuscd` has lost all its nodes since the list was
// built: the note the double-click shows instead of opening it.
std::optional<Refusal> checkGenusListed(xbase::DataSession& data, double genuscd);

// The genus of the `gendata` row `gen` stands on, as the list shows it.
// `hasHybridG` tells whether `gendata` has the field `hybridG`; a blank
// prefix is no prefix.
GenusRow genusRowOf(const xbase::WorkArea& gen, bool hasHybridG);

// The genus named `name` (ignoring case and surrounding blanks) or, failing
// that, the genus whose code `name` spells as a whole number; `gendata` is
// left on its row.
std::optional<GenusRow> findGenus(xbase::DataSession& data, std::string_view name);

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

// A change of the search box: the text the box keeps and the genus it
// finds.
struct TypeAhead {
  std::string text;
  GenusMatch match;
};
TypeAhead typeAhead(xbase::DataSession& data, const std::string& text, size_t cursor);

// The genus of the `gendata` row `recno`, as the box beside the search box
// shows it: not matched past the last genus (RECCOUNT()+1).
GenusMatch genusAt(xbase::DataSession& data, uint32_t recno);

// Adding the genus of the `gendata` row `recno` to the list. `found` is
// false when there is no such row; `refusal` tells a genus that is listed
// already. Otherwise the user is asked about `name` and addGenus() writes
// its first division.
struct GenusToAdd {
  bool found = false;
  std::string name;  // as stored
  double code = 0;
  std::optional<Refusal> refusal;
};
GenusToAdd genusToAdd(xbase::DataSession& data, uint32_t recno);
AddResult addGenus(xbase::DataSession& data, double genuscd, bool hasSEQ);

// Where Go Near opens the genus browse: the current `gendata` row when
// `text` is empty, else the row landed on by looking up ever longer leading
// parts of the text (stopping at the first that fails, or at the whole
// text). Returns RECCOUNT()+1 past the last genus.
uint32_t goNearPosition(xbase::DataSession& data, const std::string& text);

// The genus names in name order with their record numbers, for the browse,
// and the record number past the last genus (RECCOUNT()+1), where the
// browse stands when its cursor is past the end.
struct BrowseRow {
  uint32_t recno;
  std::string genus;
};
struct GenusBrowse {
  std::vector<BrowseRow> rows;
  uint32_t endRecno = 1;
};
GenusBrowse genusBrowse(xbase::DataSession& data);

}  // namespace data
