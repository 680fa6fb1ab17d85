// Deleting a division: refused while it has sub-divisions; otherwise the
// node and its companion row are marked deleted and the plants filed under
// it fall back.
#pragma once

#include <optional>

#include "data/division/edit.h"
#include "data/refusal.h"

namespace data {

struct DeleteResult {
  std::optional<Refusal> refusal;  // the node has sub-divisions: nothing was written
  int plantsReleased = 0;          // plants no longer filed under it
  bool ok() const { return !refusal; }
};

// What the user is told after answering anything but Yes to the question
// whether to delete.
Refusal deletionDeclined();

// Uses the work areas genstru, specdata and plants.
DeleteResult deleteDivision(xbase::DataSession& s, double genuscd, const StoredDivision& node);

// The plants of the genus filed under the node go back to no division; those
// of them whose species is the node itself become the N/A species (1).
// Plants with that species code but not filed under the node keep it.
// Returns how many plants were changed.
int releasePlants(xbase::DataSession& s, double genuscd, double nodeCode);

}  // namespace data
