// The pick lists the garden database's tables give the suite's screens
// when the database is opened.
#pragma once

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace v6common {

// `ssp`: each subspecies type word with a full stop, and its code, in
// order of the text, then "None of these", "z". From the open `ssptypes`.
void fillssp(session::Store& vars, xbase::DataSession& data);

// `picset` (photo sets, type "P") and `tlkset` (every other set), each
// starting with "Undefined", 0; in `photosetID` order.
void fillsets(session::Store& vars, xbase::DataSession& data);

// `grps`: the plant groups (name, code) in name order; "None", `initchar`
// without any.
void fillgrps(session::Store& vars, xbase::DataSession& data);

// `ftyp`: the photo file types in the table's order; `mainftypx` and
// `ftypx` the row of the (last) preferred one, 1 when none is.
void fillftyp(session::Store& vars, xbase::DataSession& data);

}  // namespace v6common
