#include "common/kr004p01/cultures.h"

#include <optional>

#include "data/tableuse.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace kr004p01 {

namespace {

bool taken(xbase::WorkArea& cultures, char code) {
  for (bool hit = cultures.seekKeyBytes(std::string(1, code), true); hit && !cultures.eof(); cultures.skip()) {
    std::string_view c = cultures.table().rawField(cultures.record(), cultures.fieldIndex("culturecd"));
    if (c.empty() || c[0] != code) return false;
    if (!cultures.deleted()) return true;
  }
  return false;
}

std::optional<char> freeCode(xbase::WorkArea& cultures) {
  cultures.setOrder("culturecd");
  for (const char* letters : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"})
    for (const char* c = letters; *c; ++c)
      if (!taken(cultures, *c)) return *c;
  return std::nullopt;
}

}  // namespace

bool newculture(session::Store& vars, xbase::DataSession& data, const std::string& newde) {
  const std::filesystem::path folder = vars.text("fipath");
  data::TableUse cultures(data, folder, "pcultures");
  std::optional<char> code = freeCode(cultures.area());
  if (!code) return false;
  cultures->append({{"culturecd", xbase::Value::text(std::string(1, *code))}, {"culturede", xbase::Value::text(newde)}});
  vars.set("pculturecd", std::string(1, *code));
  vars.set("procesmsg", "New CULTURES record created => " + std::string(xbase::trimRight(newde)));
  vars.set("gorb", "G");
  data::TableUse info(data, folder, "procesinfo");
  info->append({{"procesmsg", xbase::Value::text(vars.text("procesmsg"))}, {"gorb", xbase::Value::text("G")}});
  return true;
}

}  // namespace kr004p01
