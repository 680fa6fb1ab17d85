#include "common/kr004p01/listrows.h"

#include "session/store.h"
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

std::string markOf(std::string_view field, char open, char close) {
  std::string_view t = xbase::trim(field);
  if (t.empty()) return {};
  std::string mark = " ";
  mark += open;
  mark += t;
  mark += close;
  return mark;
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

session::Value valueOf(const session::Store& vars, const char* name) {
  if (!vars.exists(name) || vars.isArray(name)) return session::Value();
  return vars.get(name);
}

}  // namespace kr004p01
