#include "common/kr004p01/listrows.h"

#include <algorithm>
#include <cstring>


#include "common/kr004p01/plantnames.h"
#include "data/place.h"
#include "session/fieldvars.h"
#include "session/store.h"
#include "xbase/codepage.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace kr004p01 {

void storePlts(session::Store& vars, const std::vector<PltRow>& rows, const session::Value& noneThird) {
  session::Array& plts = vars.createArray("plts", rows.empty() ? 1 : rows.size(), 3);
  if (rows.empty()) {
    plts.setRow(1, {"None", valueOf(vars, "initno"), noneThird});
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) plts.setRow(i + 1, {rows[i].text, rows[i].plantno, rows[i].third});
}

void ListRows::start(double plantno, double third) {
  rows_.push_back({static_cast<uint32_t>(keys_.size()), static_cast<uint32_t>(texts_.size()), plantno, third});
}

void ListRows::key(std::string_view bytes, size_t width) {
  size_t n = std::min(bytes.size(), width);
  keys_.append(bytes.data(), n);
  keys_.append(width - n, ' ');
}

std::string_view ListRows::keyOf(size_t i) const {
  size_t end = i + 1 < rows_.size() ? rows_[i + 1].key : keys_.size();
  return std::string_view(keys_).substr(rows_[i].key, end - rows_[i].key);
}

std::string_view ListRows::textOf(size_t i) const {
  size_t end = i + 1 < rows_.size() ? rows_[i + 1].text : texts_.size();
  return std::string_view(texts_).substr(rows_[i].text, end - rows_[i].text);
}

// The keys compare as bytes. Those of one list mostly begin alike (the
// genus at its full width), so the sort starts after the part all share
// and first compares the next 32 bytes as four words; only rows equal in
// those are compared in full.
std::vector<uint32_t> ListRows::inKeyOrder() const {
  const size_t n = rows_.size();
  size_t shared = n ? keyOf(0).size() : 0;
  for (size_t i = 1; i < n && shared > 0; ++i) {
    std::string_view a = keyOf(0), b = keyOf(i);
    size_t m = std::min({shared, a.size(), b.size()}), k = 0;
    while (k < m && a[k] == b[k]) ++k;
    shared = k;
  }
  struct Entry {
    uint64_t w[4];
    uint32_t row;
  };
  std::vector<Entry> v(n);
  for (size_t i = 0; i < n; ++i) {
    std::string_view k = keyOf(i).substr(shared);
    uint8_t b[32] = {};
    std::memcpy(b, k.data(), std::min<size_t>(32, k.size()));
    for (int j = 0; j < 4; ++j) {
      uint64_t w = 0;
      for (int x = 0; x < 8; ++x) w = (w << 8) | b[8 * j + x];
      v[i].w[j] = w;
    }
    v[i].row = static_cast<uint32_t>(i);
  }
  std::sort(v.begin(), v.end(), [&](const Entry& a, const Entry& b) {
    for (int j = 0; j < 4; ++j)
      if (a.w[j] != b.w[j]) return a.w[j] < b.w[j];
    std::string_view x = keyOf(a.row), y = keyOf(b.row);
    const size_t from = std::min({shared + 32, x.size(), y.size()});
    int c = x.substr(from).compare(y.substr(from));
    return c != 0 ? c < 0 : a.row < b.row;
  });
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = v[i].row;
  return order;
}

void ListRows::store(session::Store& vars, const xbase::Codepage& cp, const session::Value& noneThird) const {
  if (rows_.empty()) {
    storePlts(vars, {}, noneThird);
    return;
  }
  const std::vector<uint32_t> order = inKeyOrder();
  session::Array& plts = vars.createArray("plts", order.size(), 3);
  for (size_t r = 0; r < order.size(); ++r) {
    const Row& row = rows_[order[r]];
    plts(r + 1, 1) = session::Value(cp.toUtf8(textOf(order[r])));
    plts(r + 1, 2) = row.plantno;
    plts(r + 1, 3) = row.third;
  }
}

std::string markOf(std::string_view field, char open, char close) {
  std::string mark;
  appendMark(mark, field, open, close);
  return mark;
}

void appendMark(std::string& out, std::string_view field, char open, char close) {
  out.clear();
  std::string_view t = xbase::trim(field);
  if (t.empty()) return;
  out += ' ';
  out += open;
  out += t;
  out += close;
}

std::string photoMark(xbase::DataSession& data, double plantno) {
  xbase::WorkArea& pics = data.area("plantpic");
  pics.setOrder("plantno");
  for (bool hit = pics.seek(xbase::Value::number(plantno)); hit && !pics.eof(); pics.skip()) {
    if (pics.get("plantno").num() != plantno) break;
    if (!pics.deleted()) return "(Has Photos)";
  }
  return {};
}

void leavePlant(session::Store& vars, xbase::WorkArea& plants, uint32_t recno, bool everyField) {
  if (!recno) return;
  data::KeepPlace keep(plants);
  plants.go(recno);
  if (everyField)
    session::scatter(vars, plants);
  else
    copyNameFields(vars, plants);
}

session::Value valueOf(const session::Store& vars, const char* name) {
  if (!vars.exists(name) || vars.isArray(name)) return session::Value();
  return vars.get(name);
}

}  // namespace kr004p01
