// Opening a node of the divisions list for editing: its `genstru` row by
// record number, its companion `specdata` row by genus and own code, and the
// recovery of a companion row that was marked deleted.
#pragma once

#include <cstdint>
#include <optional>

#include "data/divisionlist/divisionlist.h"
#include "data/refusal.h"

namespace xbase { class DataSession; }

namespace data {

enum class CompanionState {
  Live,     // found among the live rows
  Deleted,  // only a row marked deleted exists: it can be recalled
  Missing,  // no row at all
};

struct EditTarget {
  bool nodeListed = false;  // the genstru row still holds the live node listed
  CompanionState companion = CompanionState::Missing;
  uint32_t genstruRecno = 0;
  uint32_t specdataRecno = 0;  // the live or the deleted companion row
  // The node cannot be opened: it is no longer listed (the list is to be
  // built again), or its companion row is missing altogether.
  std::optional<Refusal> refusal;
};

// Finds the rows of the listed node. `nodeListed` is false when another
// program deleted or replaced the node since the list was built; the
// companion is then not looked for. Deleted rows are hidden again when
// this returns. A companion row found deleted is no refusal: the user is
// asked whether to recall it, and recoveryRefused() is what a No is told.
EditTarget locateForEdit(xbase::DataSession& s, double genuscd, const DivRow& row);

// What the user is told after declining to recall a deleted companion row.
Refusal recoveryRefused();

// Recalls (undeletes) the companion row found deleted.
void recallCompanion(xbase::DataSession& s, const EditTarget& t);

// Makes the node's row and its companion row the current records of
// `genstru` and `specdata`, as the edit dialog expects them.
void positionForEdit(xbase::DataSession& s, const EditTarget& t);

}  // namespace data
