// Adding a division: the checks of the add dialog and the writing of the
// node with its companion row.
#pragma once

#include <optional>
#include <string>

#include "data/classification/classification.h"
#include "data/division/entry.h"
#include "data/refusal.h"

namespace data {

// Where the new node goes: a top-level division ("TOP") or a sub-division
// of the node `dadcd` ("SUB").
struct DivisionPlace {
  double genuscd = 0;
  bool sub = false;
  double dadcd = 0;  // the parent's own code; not used for a top-level node
  double parent() const { return sub ? dadcd : 0; }
};

// The checks of Add, in order; the first that fails is returned. Without
// `hasSEQ` the group code is not checked.
std::optional<Refusal> checkNewDivision(xbase::DataSession& s, const DivisionPlace& place,
                                        const DivisionEntry& entry, bool hasSEQ);

// The checks, then both rows appended (the code and listing order allocated
// as the classification rules say). Texts are stored as typed. A refusal
// (a failed check, reason Entry, or the tables' limits) writes nothing.
AddResult addDivision(xbase::DataSession& s, const DivisionPlace& place, const DivisionEntry& entry, bool hasSEQ);

}  // namespace data
