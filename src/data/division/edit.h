// Editing a division: the values remembered when the edit dialog opens, the
// Save button's change marker for the group-code box, and the checks and
// writing of Save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/division/entry.h"
#include "data/refusal.h"

namespace xbase { class DataSession; }

namespace data {

// The node as the dialog found it. The texts are replaced by the saved
// values after each successful Save.
struct StoredDivision {
  uint32_t orecno = 0;   // the genstru row
  std::string oDivDesc;  // as stored
  double odadcd = 0;     // parent code
  double soncd = 0;      // own code
  std::string oabrdesc;  // as stored; empty without hasSEQ
  uint32_t oSrecno = 0;  // the companion specdata row
  std::string oSpecies;  // the abbreviated description as stored
  std::string notes;     // the companion row's spknowledg
};

// Reads the node from the current rows of `genstru` and `specdata`. Raises
// xbase::Error when either table stands on no row.
StoredDivision rememberDivision(xbase::DataSession& s, bool hasSEQ);

// Leaving the group-code box: the normalised text for the box, and whether
// the normalisation changed the code (which shows Save). Padding alone is
// no change.
struct GroupCodeExit {
  std::string text;
  bool changed = false;
};
GroupCodeExit leaveGroupCode(std::string_view boxText);

// The checks of Save, in order; the first that fails is returned. A text
// changed only in case is not checked for duplicates.
std::optional<Refusal> checkDivisionChange(xbase::DataSession& s, double genuscd, const StoredDivision& node,
                                           const DivisionEntry& entry, bool hasSEQ);

// The checks, then the description (and with hasSEQ the group code) written
// into the node's row and the abbreviation into its companion row, as typed.
// On success `node` remembers the saved texts.
std::optional<Refusal> saveDivision(xbase::DataSession& s, double genuscd, StoredDivision& node,
                                    const DivisionEntry& entry, bool hasSEQ);

}  // namespace data
