// What the plant lists share: their rows, the pick list `plts` made from
// them, and the marks they write after a plant's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/value.h"

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace kr004p01 {

struct PltRow {
  std::string text;  // UTF-8
  double plantno = 0;
  double third = 0;  // 0, a specimen's record number, or `initno`
};

// Puts the rows into `plts` (three columns); without rows the single row
// "None", `initno` and `noneThird` (0 in the plain lists).
void storePlts(session::Store& vars, const std::vector<PltRow>& rows, const session::Value& noneThird);

// " (" colour ")" and " [" group "]" of trimmed stored bytes, or empty text
// when the field is blank; `open` and `close` give the brackets.
std::string markOf(std::string_view field, char open, char close);

// "(Has Photos)" when `plantpic` holds a row of the plant, else empty.
std::string photoMark(xbase::DataSession& data, double plantno);

// The value of session variable `name` (false when it is missing).
session::Value valueOf(const session::Store& vars, const char* name);

}  // namespace kr004p01
