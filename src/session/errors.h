// Errors of the session variable store. They are xbase::Error values with
// numbers of the program's one table (xbase/error.h), so a missing or
// mistyped variable reaches the user the same way a table error does.
#pragma once

#include <cstddef>
#include <string_view>

#include "xbase/error.h"

namespace session {

[[noreturn]] void throwNotFound(std::string_view name);
[[noreturn]] void throwWrongKind(std::string_view name, const char* holds, const char* wanted);
[[noreturn]] void throwNotAnArray(std::string_view name);
[[noreturn]] void throwBadSubscript(size_t row, size_t col, size_t rows, size_t cols);

}  // namespace session
