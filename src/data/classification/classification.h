// The classification of a genus: a tree of up to three levels of nodes kept in
// `genstru`, each with a companion species row in `specdata` (same genus,
// species code = the node's own code) that holds its abbreviated description
// and its notes.
//
// Every function works on the session's work areas `genstru` and `specdata`
// (tags gcxdadxde, gcxdadxseq, gcxsonxde, gcxabrde; gcxsc, gcxspecies) and
// skips deleted rows whatever the session's SET DELETED says. Look-ups that
// compute an answer put the tables back where they stood; look-ups that find
// a row leave the table on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/refusal.h"

namespace xbase { class DataSession; }

namespace data {

// A node is at level 1 (parent 0), 2 or 3; nothing is added below level 3.
constexpr int kMaxLevel = 3;

// The divisions list holds node codes in three digits and listing orders in
// two; nodes beyond these are refused rather than cut short.
constexpr double kMaxNodeCode = 999;
constexpr double kMaxListingOrder = 99;

// Highest live species code of the genus plus 1; 2 when it has none (code 1
// is the N/A species and is never a node).
double nextNodeCode(xbase::DataSession& s, double genuscd);

// One more than the highest listing order among the live children of
// `dadcd` in the genus, and at least 1.
double nextListingOrder(xbase::DataSession& s, double genuscd, double dadcd);

// The genus has at least one live node (at any level).
bool genusHasHierarchy(xbase::DataSession& s, double genuscd);

// A live node of the genus has `soncd` as its parent.
bool nodeHasChildren(xbase::DataSession& s, double genuscd, double soncd);

// The live `genstru` row of the node; `genstru` is left on it.
std::optional<uint32_t> findNode(xbase::DataSession& s, double genuscd, double soncd);

// The live companion row of the node; `specdata` is left on it.
std::optional<uint32_t> findCompanion(xbase::DataSession& s, double genuscd, double soncd);

// A companion row that is marked deleted, for recovery; `specdata` is left
// on it. Deleted rows are hidden again (as before) when this returns.
std::optional<uint32_t> findDeletedCompanion(xbase::DataSession& s, double genuscd, double soncd);

// Uniqueness checks: whole values compared in capitals, trailing blanks
// ignored (leading blanks count).
// A live child of `dadcd` in the genus has this description.
bool siblingDescriptionTaken(xbase::DataSession& s, double genuscd, double dadcd, const std::string& divdesc);
// A live node of the genus, at any level, has this group code.
bool groupCodeTaken(xbase::DataSession& s, double genuscd, const std::string& abrdesc);
// A live species row of the genus (real species or node) has this text.
bool abbreviationTaken(xbase::DataSession& s, double genuscd, const std::string& species);

struct NewNode {
  double genuscd = 0;
  double dadcd = 0;            // 0 for a top-level node
  std::string divdesc;         // the description
  std::string species;         // the abbreviated description (companion row)
  std::string abrdesc;         // group code; written only when the table has it
  std::optional<double> seq;   // listing order; empty: after the live siblings
};

// The first division written when a genus is added to the genus list.
NewNode firstDivision(double genuscd);

// Why adding a node was refused.
enum class AddRefusal {
  None,
  Entry,         // a check of the typed texts failed (the add dialog's checks)
  CodeTooHigh,   // the next node code is above kMaxNodeCode
  OrderTooHigh,  // the listing order is above kMaxListingOrder
  TooDeep,       // the parent is at kMaxLevel already
  Busy,          // another program kept `specdata` locked
};

// The words of a refusal for the classification's own limits.
Refusal refusalOf(AddRefusal why);

struct AddResult {
  std::optional<Refusal> refusal;  // nothing was written
  AddRefusal reason = AddRefusal::None;
  double code = 0;  // the code allocated (or that would have been)
  double seq = 0;   // the listing order written (0 without `hasSEQ`)
  uint32_t genstruRecno = 0;
  uint32_t specdataRecno = 0;
  bool ok() const { return !refusal; }
};

// The level a new child of `dadcd` would be at (1 for a top-level node),
// counted up through the live parents.
int levelUnder(xbase::DataSession& s, double genuscd, double dadcd);

// Appends a node and its companion row. The code is allocated and both rows
// are appended while this program holds the header lock of `specdata`, so
// two programs adding to a genus at the same moment get different codes.
// With `hasSEQ` false neither `seq` nor `abrdesc` is written. A refusal
// writes nothing; so does a node that would be below level 3. Texts too long for their fields raise xbase::Error 1732
// before anything is written. Afterwards `genstru` and `specdata` stand on
// the new rows.
AddResult appendNode(xbase::DataSession& s, const NewNode& node, bool hasSEQ, int lockWaitMs = 3000);

}  // namespace data
