// The supplier pick list `supp`: text, number, code, has a web address.
#pragma once

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace kr004p01 {

// From `supplier` in name order: "name, town, country" (each trimmed, both
// separators always written), `suppno`, `suppcd`, whether `website` is
// filled; the single row "No suppliers defined", `initno` when none.
// `supplier` is opened from the data folder when it is not open.
void fillsupp(session::Store& vars, xbase::DataSession& data);

// From the gardeners of profile "B" or "P" in name order: first name,
// `grno`, `sysitem`, whether `webaddr` is filled; the single row of empty
// text and `initno` when none.
void fillsupp04(session::Store& vars, xbase::DataSession& data);

}  // namespace kr004p01
