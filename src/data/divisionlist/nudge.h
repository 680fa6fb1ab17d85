// Nudging a node of the divisions list up or down among its siblings: the
// neighbouring sibling is the nearest row of `tempdivs`, in the order the
// rows were added, with the same parent; the two nodes exchange their
// listing orders in `genstru`.
#pragma once

#include <optional>
#include <vector>

#include "data/divisionlist/divisionlist.h"
#include "data/refusal.h"

namespace xbase { class DataSession; }

namespace data {

enum class NudgeDirection { Up, Down };

enum class NudgeResult {
  Moved,           // the listing orders were exchanged
  NoSelection,     // no row is selected
  FirstRow,        // up from the first row of the list
  LastRow,         // down from the last row of the list
  FirstSibling,    // up: no earlier sibling (the start of tempdivs was reached)
  LastSibling,     // down: no later sibling (the end of tempdivs was reached)
  NoListingOrder,  // `genstru` has no listing order field
  Changed,         // a row is no longer the node listed: nothing was written
};

struct Nudge {
  NudgeResult result = NudgeResult::NoSelection;
  double soncd = 0;                // the node that was nudged (Moved)
  std::optional<Refusal> refusal;  // what the user is told when nothing moved
};

// Whether nudging is offered: `genstru` has the listing order field.
bool nudgingOffered(xbase::DataSession& s);

// Nudges the node of row `selected` (1-based; 0 for none) of `rows`, the
// list `filldivs` built last. Only Moved changes `genstru`; the caller then
// rebuilds the list and selects the row of `soncd`, as it does after
// Changed. Without a listing order field nothing is said (the screen offers
// no nudging then). Leaves `genstru` and `tempdivs` on the order and record
// they had.
Nudge nudge(xbase::DataSession& s, double genuscd, const std::vector<DivRow>& rows, int selected,
            NudgeDirection dir);

}  // namespace data
