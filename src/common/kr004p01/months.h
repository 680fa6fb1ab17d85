// Flowering months: stored for the northern hemisphere, shown six months on
// for a garden in the southern one (`hemisphere` other than "N").
#pragma once

#include <string>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace kr004p01 {

// The name (from the caller's array `mths`, January first) of month
// `mthno` (1 to 12) as the user's hemisphere sees it.
std::string mthsntoc(const session::Store& vars, int mthno);

// Month `mthno` (1 to 12) as the user's hemisphere numbers it.
int mthscton(const session::Store& vars, int mthno);

// In the southern hemisphere, swaps the flags of each month with those of
// the month six away in the current row of `wfflowers` (flowerjan ...
// flowerdec), as one change of the row; nothing in the northern one.
void mthscvFlMo(const session::Store& vars, xbase::DataSession& data);

}  // namespace kr004p01
