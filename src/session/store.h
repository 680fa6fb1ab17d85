// The session variable store: named values that every routine and screen
// of the running program reads and changes. Names ignore case. A variable
// holds one value or an array of values.
//
// Errors are xbase::Error, so the error trap treats them like any run-time
// error: 12 "Variable 'X' is not found", 9 for a value of another kind than
// asked for, 232 for an array operation on a plain variable, 31 for an
// element outside its array.
//
//   store.set("initno", 999999999);
//   double no = store.num("initno");
//   store.createArray("gr", 1, 3)(1, 2) = store.get("initno");
//   const std::string& shown = store.array("gr")(row, 1).text();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "session/array.h"
#include "session/value.h"

namespace session {

class Store {
 public:
  bool exists(std::string_view name) const;
  bool isArray(std::string_view name) const;  // false when missing

  // Creates the variable holding false, replacing any value it had.
  void create(std::string_view name);
  // Gives the variable a value, creating it when missing. An array of that
  // name is replaced by the plain value.
  void set(std::string_view name, Value v);
  // Gives an existing variable a value; a missing name is left missing.
  // Returns whether the variable existed.
  bool assign(std::string_view name, Value v);
  // Releasing a variable that does not exist does nothing.
  void release(std::string_view name);

  // The value of a plain variable. Each throws when the name is missing,
  // names an array, or (typed reads) holds another kind.
  const Value& get(std::string_view name) const;
  const std::string& text(std::string_view name) const;
  double num(std::string_view name) const;
  bool logical(std::string_view name) const;
  int32_t date(std::string_view name) const;

  // A fresh array (every element false), replacing any value of that name.
  Array& createArray(std::string_view name, size_t rows, size_t cols = 0);
  // Reshapes an existing array, keeping its elements in row-major order;
  // creates the array when the name is missing or holds a plain value.
  Array& dimension(std::string_view name, size_t rows, size_t cols = 0);
  // Creates or replaces the variable with a copy of an array.
  void setArray(std::string_view name, Array a);
  Array& array(std::string_view name);
  const Array& array(std::string_view name) const;

  // The names held, lower case and sorted (for traces and tests).
  std::vector<std::string> names() const;

 private:
  using Variable = std::variant<Value, Array>;
  static std::string key(std::string_view name);
  const Variable& find(std::string_view name) const;
  Variable& put(std::string_view name);

  std::unordered_map<std::string, Variable> vars_;
};

}  // namespace session
