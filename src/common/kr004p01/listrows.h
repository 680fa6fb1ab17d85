// What the plant lists share: their rows, the pick list `plts` made from
// them, and the marks they write after a plant's name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/value.h"

namespace session { class Store; }
namespace xbase {
class Codepage;
class DataSession;
class WorkArea;
}  // namespace xbase

namespace kr004p01 {

struct PltRow {
  std::string text;  // UTF-8
  double plantno = 0;
  double third = 0;  // 0, a specimen's record number, or `initno`
};

// Puts the rows into `plts` (three columns); without rows the single row
// "None", `initno` and `noneThird` (0 in the plain lists).
void storePlts(session::Store& vars, const std::vector<PltRow>& rows, const session::Value& noneThird);

// The rows of a list built through `plorder`: one per work-table record,
// row n for record n, each with the text it shows (stored bytes, all kept
// in one buffer).
class ListRows {
 public:
  // Starts the row of the next record; its text follows through text().
  void start(double plantno, double third);
  void text(std::string_view bytes) { texts_.append(bytes); }
  size_t size() const { return rows_.size(); }

  // Puts the rows into `plts` in the order of `records` (the work table's
  // records as its tag orders them), the texts turned from `cp` into
  // UTF-8; the "None" row when there are none.
  void store(session::Store& vars, const xbase::Codepage& cp, const session::Value& noneThird,
             const std::vector<uint32_t>& records) const;

 private:
  struct Row {
    uint32_t text;  // where it begins; it ends where the next row's begins
    double plantno, third;
  };
  std::string_view textOf(size_t i) const;
  std::string texts_;
  std::vector<Row> rows_;
};

// " (" colour ")" and " [" group "]" of trimmed stored bytes, or empty text
// when the field is blank; `open` and `close` give the brackets.
std::string markOf(std::string_view field, char open, char close);
// The same into `out`, replacing what it held.
void appendMark(std::string& out, std::string_view field, char open, char close);

// "(Has Photos)" when `plantpic` holds a row of the plant, else empty.
std::string photoMark(xbase::DataSession& data, double plantno);

// Leaves the fields of plant record `recno` in session variables, as naming
// the plant does (every field with `everyField`), and `plants` where it
// stood. Nothing for 0.
void leavePlant(session::Store& vars, xbase::WorkArea& plants, uint32_t recno, bool everyField);

// The first `width` bytes at most.
inline std::string_view cut(std::string_view bytes, size_t width) { return bytes.substr(0, std::min(bytes.size(), width)); }

// The value of session variable `name` (false when it is missing).
session::Value valueOf(const session::Store& vars, const char* name);

}  // namespace kr004p01
