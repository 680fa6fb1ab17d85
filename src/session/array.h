// A session array: one- or two-dimensional, counted from 1, its elements
// kept in row-major order as xBase keeps them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "session/value.h"

namespace session {

class Array {
 public:
  // `cols` 0 makes a one-dimensional array of `rows` elements. Every
  // element starts false. A dimension of 0 throws xbase::Error 31.
  explicit Array(size_t rows = 1, size_t cols = 0);

  size_t rows() const { return rows_; }
  size_t cols() const { return cols_; }  // 0 when one-dimensional
  bool twoDimensional() const { return cols_ > 0; }
  size_t size() const { return items_.size(); }

  // Element `n` in row-major order (in a two-dimensional array too, as
  // xBase reads a single subscript).
  Value& operator()(size_t n);
  const Value& operator()(size_t n) const;
  // Row and column; a one-dimensional array has the single column 1.
  Value& operator()(size_t row, size_t col);
  const Value& operator()(size_t row, size_t col) const;

  // Fills row `row` from its first column; fewer values leave the rest as
  // they are, more throw xbase::Error 31.
  void setRow(size_t row, std::initializer_list<Value> values);
  // Every element becomes `v`.
  void fill(const Value& v);

  // DIMENSION on an existing array: the elements keep their row-major
  // order; elements beyond the old ones are false, those beyond the new
  // size are dropped.
  void dimension(size_t rows, size_t cols = 0);
  // One more row of false elements; returns its number.
  size_t addRow();

  // Sorts the rows by column `col` (ascending unless `descending`); rows
  // with equal keys keep their order. Returns, for each new row, the number
  // the row had before, so a caller can follow a remembered row.
  std::vector<size_t> sortRows(size_t col, bool descending = false);
  // The first row whose column `col` equals `v` (same kind and content),
  // 0 when none.
  size_t findRow(size_t col, const Value& v) const;

  bool operator==(const Array& o) const = default;

 private:
  size_t width() const { return cols_ ? cols_ : 1; }
  size_t offset(size_t row, size_t col) const;

  size_t rows_ = 1;
  size_t cols_ = 0;
  std::vector<Value> items_;
};

}  // namespace session
