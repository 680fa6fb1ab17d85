#include "session/picklists.h"

#include <string>

#include "session/fieldvars.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace session {

namespace {

std::string trimmed(const xbase::WorkArea& area, const char* field) {
  return std::string(xbase::trim(area.get(field).str()));
}

// First name, then the surname after a blank and each address line after a
// comma and a blank, leaving out the empty ones.
std::string gardenerText(const xbase::WorkArea& g) {
  std::string text = trimmed(g, "firstname");
  std::string surname = trimmed(g, "surname");
  if (!surname.empty()) text += " " + surname;
  for (const char* line : {"addr3", "addr4"}) {
    std::string addr = trimmed(g, line);
    if (!addr.empty()) text += ", " + addr;
  }
  return text;
}

bool listedProfile(const xbase::DataSession& data, const xbase::WorkArea& g) {
  std::string profile = g.get("profilecd").str();
  return data.textEquals(profile, "B") || data.textEquals(profile, "G");
}

}  // namespace

void fillgr(Store& store, xbase::DataSession& data) {
  store.set("maingrx", 1);
  Array& gr = store.createArray("gr", 1, 3);
  gr.setRow(1, {"", store.get("initno"), false});

  xbase::WorkArea& g = data.area("gardener");
  g.setOrder("name");
  size_t rows = 0;
  size_t mainRow = 1;
  for (g.goTop(); !g.eof(); g.skip()) {
    if (g.deleted() || !listedProfile(data, g)) continue;
    size_t row = rows++ == 0 ? 1 : gr.addRow();
    gr.setRow(row, {gardenerText(g), fieldValue(g, g.fieldIndex("grno")), fieldValue(g, g.fieldIndex("sysitem"))});
    if (g.get("maingr").boolean()) mainRow = row;
  }
  store.set("maingrx", mainRow);
}

void fillarea(Store& store, xbase::DataSession& data, size_t grRow) {
  Array& area = store.createArray("area", 1, 5);
  area.setRow(1, {"None", store.get("initno"), 0, false, ""});
  store.set("npubvar1", 1);
  if (grRow == 0) return;

  double grno = store.array("gr")(grRow, 2).num();
  Value heading = store.get("initchar");
  xbase::WorkArea& a = data.area("gnareas");
  a.setOrder("grxseq");
  a.seek(xbase::Value::text(xbase::xbaseStr(grno, 10)));
  size_t rows = 0;
  for (; !a.eof() && a.get("grno").num() == grno; a.skip()) {
    if (a.deleted()) continue;
    bool sectioner = a.get("sectioner").boolean();
    Value desc = fieldValue(a, a.fieldIndex("areadesc"));
    if (sectioner) heading = desc;
    size_t row = rows++ == 0 ? 1 : area.addRow();
    area.setRow(row, {desc, fieldValue(a, a.fieldIndex("gnareacd")), fieldValue(a, a.fieldIndex("seq")), sectioner,
                      heading});
  }
  area.sortRows(3);
  // The first ordinary area is looked for in the sorted list: the sort
  // moves rows when sequence numbers and index keys disagree (keys hold
  // whole numbers), and the row handed back must be the one shown.
  for (size_t r = 1; r <= area.rows(); ++r)
    if (!area(r, 4).logical()) {
      store.set("npubvar1", r);
      break;
    }
}

}  // namespace session
