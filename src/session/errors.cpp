#include "session/errors.h"

#include <string>

#include "xbase/strings.h"

namespace session {

void throwNotFound(std::string_view name) {
  throw xbase::Error(xbase::kVariableNotFound, "Variable '" + xbase::upper(name) + "' is not found");
}

void throwWrongKind(std::string_view name, const char* holds, const char* wanted) {
  throw xbase::Error(xbase::kDataTypeMismatch, "Data type mismatch: variable '" + xbase::upper(name) + "' holds " + holds +
                                     ", not " + wanted);
}

void throwNotAnArray(std::string_view name) {
  throw xbase::Error(xbase::kNotAnArray, "'" + xbase::upper(name) + "' is not an array");
}

void throwBadSubscript(size_t row, size_t col, size_t rows, size_t cols) {
  std::string where = col ? "(" + std::to_string(row) + ", " + std::to_string(col) + ")" : "(" + std::to_string(row) + ")";
  std::string shape = cols ? std::to_string(rows) + " by " + std::to_string(cols) : std::to_string(rows);
  throw xbase::Error(xbase::kInvalidSubscript, "Invalid subscript reference " + where + " in an array of " + shape);
}

}  // namespace session
