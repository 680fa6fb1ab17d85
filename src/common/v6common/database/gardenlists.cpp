#include "common/v6common/database/gardenlists.h"

#include <string>

#include "session/fieldvars.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

session::Value field(const xbase::WorkArea& wa, const char* name) {
  return session::fieldValue(wa, wa.fieldIndex(name));
}

std::string trimmed(const xbase::WorkArea& wa, const char* name) {
  return std::string(xbase::trim(wa.get(name).str()));
}

// Adds a row to `a`, the first one in place of its placeholder row.
size_t nextRow(session::Array& a, size_t& rows) { return rows++ == 0 ? 1 : a.addRow(); }

}  // namespace

void fillssp(session::Store& vars, xbase::DataSession& data) {
  session::Array& ssp = vars.createArray("ssp", 1, 2);
  xbase::WorkArea& types = data.area("ssptypes");
  types.setOrder("sspcode");
  size_t rows = 0;
  for (types.goTop(); !types.eof(); types.skip()) {
    if (types.deleted()) continue;
    ssp.setRow(nextRow(ssp, rows), {trimmed(types, "ssptype") + ".", field(types, "sspcode")});
  }
  if (rows > 0) ssp.sortRows(1);
  ssp.setRow(nextRow(ssp, rows), {"None of these", "z"});
}

void fillsets(session::Store& vars, xbase::DataSession& data) {
  session::Array& pics = vars.createArray("picset", 1, 2);
  session::Array& talks = vars.createArray("tlkset", 1, 2);
  pics.setRow(1, {"Undefined", 0});
  talks.setRow(1, {"Undefined", 0});
  xbase::WorkArea& sets = data.area("photoset");
  sets.setOrder("photosetID");
  for (sets.goTop(); !sets.eof(); sets.skip()) {
    if (sets.deleted()) continue;
    session::Array& to = xbase::trim(sets.get("settype").str()) == "P" ? pics : talks;
    to.setRow(to.addRow(), {field(sets, "photosetid"), field(sets, "photosetno")});
  }
}

void fillgrps(session::Store& vars, xbase::DataSession& data) {
  session::Array& grps = vars.createArray("grps", 1, 2);
  grps.setRow(1, {"None", vars.get("initchar")});
  xbase::WorkArea& groups = data.area("plantgrp");
  groups.setOrder("groupname");
  size_t rows = 0;
  for (groups.goTop(); !groups.eof(); groups.skip())
    if (!groups.deleted()) grps.setRow(nextRow(grps, rows), {field(groups, "groupname"), field(groups, "group")});
}

void fillftyp(session::Store& vars, xbase::DataSession& data) {
  session::Array& ftyp = vars.createArray("ftyp", 1);
  ftyp(1) = "";
  xbase::WorkArea& types = data.area("phototyp");
  types.setOrder("");
  size_t rows = 0, preferred = 1;
  for (types.goTop(); !types.eof(); types.skip()) {
    if (types.deleted()) continue;
    size_t row = nextRow(ftyp, rows);
    ftyp(row) = trimmed(types, "phototyp");
    if (types.get("maintyp").boolean()) preferred = row;
  }
  vars.set("mainftypx", static_cast<double>(preferred));
  vars.set("ftypx", static_cast<double>(preferred));
}

}  // namespace v6common
