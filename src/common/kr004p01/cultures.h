// New culture codes: one letter, "A" to "Z" first, then "a" to "z".
#pragma once

#include <string>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace kr004p01 {

// Appends a `pcultures` record with the first free code and the
// description, and notes it in `procesinfo` (`procesmsg`, `gorb` "G").
// False, changing nothing, when all 52 codes are taken. Both tables are
// opened from the data folder when they are not open. `pculturecd` becomes
// the new code.
bool newculture(session::Store& vars, xbase::DataSession& data, const std::string& newde);

}  // namespace kr004p01
