// Errors of the session variable store. They are xbase::Error values with
// the run-time numbers the error trap already explains, so a missing or
// mistyped variable reaches the user the same way a table error does.
#pragma once

#include <cstddef>
#include <string_view>

#include "xbase/error.h"

namespace session {

enum StoreError : int {
  kVariableNotFound = 12,             // "Variable 'X' is not found"
  kWrongKind = xbase::kDataTypeMismatch,  // 9: the value is not of the kind asked for
  kInvalidSubscript = 31,             // an array element outside the array
  kNotAnArray = 232,                  // an array operation on a plain variable
};

[[noreturn]] void throwNotFound(std::string_view name);
[[noreturn]] void throwWrongKind(std::string_view name, const char* holds, const char* wanted);
[[noreturn]] void throwNotAnArray(std::string_view name);
[[noreturn]] void throwBadSubscript(size_t row, size_t col, size_t rows, size_t cols);

}  // namespace session
