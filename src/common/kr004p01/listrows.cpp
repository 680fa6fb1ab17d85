#include "common/kr004p01/listrows.h"

#include <stdexcept>

#include "common/kr004p01/getplname.h"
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
  rows_.push_back({static_cast<uint32_t>(texts_.size()), plantno, third});
}

std::string_view ListRows::textOf(size_t i) const {
  size_t end = i + 1 < rows_.size() ? rows_[i + 1].text : texts_.size();
  return std::string_view(texts_).substr(rows_[i].text, end - rows_[i].text);
}

void ListRows::store(session::Store& vars, const xbase::Codepage& cp, const session::Value& noneThird,
                     const std::vector<uint32_t>& records) const {
  if (records.empty()) {
    storePlts(vars, {}, noneThird);
    return;
  }
  session::Array& plts = vars.createArray("plts", records.size(), 3);
  for (size_t r = 0; r < records.size(); ++r) {
    if (records[r] == 0 || records[r] > rows_.size())
      throw std::logic_error("the plant order table holds a record no list row was made for");
    const size_t i = records[r] - 1;
    plts(r + 1, 1) = session::Value(cp.toUtf8(textOf(i)));
    plts(r + 1, 2) = rows_[i].plantno;
    plts(r + 1, 3) = rows_[i].third;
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
