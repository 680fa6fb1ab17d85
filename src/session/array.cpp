#include "session/array.h"

#include <algorithm>
#include <numeric>

#include "session/errors.h"

namespace session {

Array::Array(size_t rows, size_t cols) { dimension(rows, cols); }

size_t Array::offset(size_t row, size_t col) const {
  if (row < 1 || row > rows_ || col < 1 || col > width()) throwBadSubscript(row, col, rows_, cols_);
  return (row - 1) * width() + (col - 1);
}

Value& Array::operator()(size_t n) {
  if (n < 1 || n > items_.size()) throwBadSubscript(n, 0, rows_, cols_);
  return items_[n - 1];
}

const Value& Array::operator()(size_t n) const { return const_cast<Array&>(*this)(n); }

Value& Array::operator()(size_t row, size_t col) { return items_[offset(row, col)]; }

const Value& Array::operator()(size_t row, size_t col) const { return items_[offset(row, col)]; }

void Array::setRow(size_t row, std::initializer_list<Value> values) {
  if (values.size() > width()) throwBadSubscript(row, values.size(), rows_, cols_);
  size_t at = offset(row, 1);
  for (const Value& v : values) items_[at++] = v;
}

void Array::fill(const Value& v) { std::fill(items_.begin(), items_.end(), v); }

void Array::dimension(size_t rows, size_t cols) {
  if (rows == 0) throwBadSubscript(rows, cols, rows_, cols_);
  rows_ = rows;
  cols_ = cols;
  items_.resize(rows * width());
}

size_t Array::addRow() {
  dimension(rows_ + 1, cols_);
  return rows_;
}

std::vector<size_t> Array::sortRows(size_t col, bool descending) {
  offset(1, col);  // checks the column
  size_t w = width();
  std::vector<size_t> order(rows_);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    int c = Value::compare(items_[a * w + col - 1], items_[b * w + col - 1]);
    return descending ? c > 0 : c < 0;
  });
  std::vector<Value> sorted;
  sorted.reserve(items_.size());
  for (size_t r : order)
    for (size_t c = 0; c < w; ++c) sorted.push_back(std::move(items_[r * w + c]));
  items_ = std::move(sorted);
  for (size_t& r : order) ++r;
  return order;
}

size_t Array::findRow(size_t col, const Value& v) const {
  offset(1, col);
  for (size_t r = 1; r <= rows_; ++r)
    if (items_[offset(r, col)] == v) return r;
  return 0;
}

}  // namespace session
