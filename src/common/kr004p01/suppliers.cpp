#include "common/kr004p01/suppliers.h"

#include "common/kr004p01/listrows.h"
#include "data/tableuse.h"
#include "session/fieldvars.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace kr004p01 {

namespace {

std::string trimmed(const xbase::WorkArea& wa, const char* field) {
  return std::string(xbase::trim(wa.get(field).str()));
}

bool filled(const xbase::WorkArea& wa, const char* field) { return !xbase::trim(wa.get(field).str()).empty(); }

// Rows of `supp`, the first replacing the placeholder.
class SuppList {
 public:
  SuppList(session::Store& vars, const session::Value& placeholder)
      : supp_(vars.createArray("supp", 1, 4)) {
    supp_.setRow(1, {placeholder, valueOf(vars, "initno"), false, false});
  }
  void add(std::initializer_list<session::Value> row) { supp_.setRow(rows_++ == 0 ? 1 : supp_.addRow(), row); }

 private:
  session::Array& supp_;
  size_t rows_ = 0;
};

}  // namespace

void fillsupp(session::Store& vars, xbase::DataSession& data) {
  SuppList list(vars, "No suppliers defined");
  data::TableUse supplier(data, vars.text("fipath"), "supplier");
  xbase::WorkArea& s = supplier.area();
  s.setOrder("suppname");
  for (s.goTop(); !s.eof(); s.skip()) {
    if (s.deleted()) continue;
    list.add({trimmed(s, "suppname") + ", " + trimmed(s, "town") + ", " + trimmed(s, "country"),
              session::fieldValue(s, s.fieldIndex("suppno")), session::fieldValue(s, s.fieldIndex("suppcd")),
              filled(s, "website")});
  }
}

void fillsupp04(session::Store& vars, xbase::DataSession& data) {
  SuppList list(vars, "");
  xbase::WorkArea& g = data.area("gardener");
  g.setOrder("name");
  for (g.goTop(); !g.eof(); g.skip()) {
    if (g.deleted()) continue;
    std::string profile(xbase::trim(g.get("profilecd").str()));
    if (profile != "B" && profile != "P") continue;
    list.add({trimmed(g, "firstname"), session::fieldValue(g, g.fieldIndex("grno")),
              session::fieldValue(g, g.fieldIndex("sysitem")), filled(g, "webaddr")});
  }
}

}  // namespace kr004p01
