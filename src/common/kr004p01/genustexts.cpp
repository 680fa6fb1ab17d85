#include "common/kr004p01/genustexts.h"

#include "common/kr004p01/listrows.h"
#include "session/fieldvars.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace kr004p01 {

namespace {

std::string textVar(const session::Store& vars, const char* name) {
  session::Value v = valueOf(vars, name);
  return v.isText() ? v.text() : std::string();
}

}  // namespace

std::string getgendata(session::Store& vars, xbase::DataSession& data) {
  vars.set("genusdata", "");
  xbase::WorkArea& gen = data.area("gendata");
  gen.setOrder("genuscd");
  if (!gen.seek(xbase::Value::number(vars.num("genuscd")), true) || gen.deleted()) return {};

  const std::string linesep = textVar(vars, "linesep");
  std::string text;
  auto section = [&](const char* heading, const std::string& body) {
    if (!text.empty()) text += linesep;
    text += heading;
    text += "\r\r";
    text += body;
  };
  struct Notes {
    const char* field;
    const char* heading;
  };
  const bool hasPest = gen.hasField("pestdiseas");
  for (const Notes& n : {Notes{"genusrem", "GENUS NOTES"}, Notes{"culture", "CULTIVATION NOTES"},
                         Notes{"proponotes", "PROPAGATION NOTES"}, Notes{"pestdiseas", "PEST & DISEASES NOTES"}}) {
    if (!gen.hasField(n.field)) continue;
    std::string body(xbase::trim(gen.get(n.field).str()));
    if (!body.empty()) section(n.heading, body);
  }
  if (!hasPest)
    text += linesep + "PEST & DISEASES NOTES\r\rP&D FIELD MISSING: Contact " + textVar(vars, "supportSite");
  vars.set("familycd", session::fieldValue(gen, gen.fieldIndex("familycd")));
  vars.set("genusdata", text);
  return text;
}

std::string getspecdata(session::Store& vars, xbase::DataSession& data) {
  xbase::WorkArea& sp = data.area("specdata");
  sp.setOrder("gcxsc");
  std::string key = xbase::xbaseStr(vars.num("genuscd"), 10, 0) + xbase::xbaseStr(vars.num("speciescd"), 10, 0);
  std::string notes;
  if (sp.seekKeyBytes(key, true) && !sp.deleted()) notes = sp.get("spknowledg").str();
  vars.set("spknowledg", notes);
  return notes;
}

void fillspcy(session::Store& vars, xbase::DataSession& data) {
  session::Array& spcy = vars.createArray("spcy", 1, 2);
  spcy.setRow(1, {"N/A", 1});
  vars.set("lspeciescd", 1);
  const double genuscd = vars.num("genuscd");
  xbase::WorkArea& sp = data.area("specdata");
  sp.setOrder("gcxsc");
  sp.seekKeyBytes(xbase::xbaseStr(genuscd, 10, 0));
  const int fName = sp.fieldIndex("species");
  for (; !sp.eof() && sp.get("genuscd").num() == genuscd; sp.skip()) {
    double code = sp.get("speciescd").num();
    if (sp.deleted() || code == 1) continue;
    spcy.setRow(spcy.addRow(), {session::fieldValue(sp, fName), code});
    vars.set("lspeciescd", code);
  }
  spcy.sortRows(1);
}

}  // namespace kr004p01
