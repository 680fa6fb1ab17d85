#include "common/kr004p01/areas.h"

#include "common/kr004p01/listrows.h"
#include "session/store.h"
#include "ui/prompter.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"

namespace kr004p01 {

namespace {

constexpr double kNewSeq = 999;

std::string key(double a, double b) { return xbase::xbaseStr(a, 10, 0) + xbase::xbaseStr(b, 10, 0); }

// The live area with that key in `tag`, with `areas` on it.
bool findArea(xbase::WorkArea& areas, const char* tag, double grno, const char* field, double value) {
  areas.setOrder(tag);
  for (bool hit = areas.seekKeyBytes(key(grno, value), true); hit && !areas.eof(); areas.skip()) {
    if (areas.get("grno").num() != grno || areas.get(field).num() != value) return false;
    if (!areas.deleted()) return true;
  }
  return false;
}

}  // namespace

void testin(session::Store& vars, xbase::DataSession& data, double grindx, double areaindx, double plantno) {
  vars.set("qty", 0);
  vars.set("in1", false);
  if (grindx <= 0 || areaindx <= 0) return;
  double grno = vars.array("gr")(static_cast<size_t>(grindx), 2).num();
  double gnareacd = vars.array("area")(static_cast<size_t>(areaindx), 2).num();
  vars.set("grno", grno);
  vars.set("gnareacd", gnareacd);
  xbase::WorkArea& gardens = data.area("gardens");
  gardens.setOrder("grxaaxpno");
  if (gardens.seekKeyBytes(key(grno, gnareacd) + xbase::xbaseStr(plantno, 10, 0), true) && !gardens.deleted()) {
    vars.set("in1", true);
    vars.set("qty", gardens.get("qty").num());
  }
}

void addandsetseq(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, bool sectioner,
                  const std::string& anotes) {
  xbase::WorkArea& areas = data.area("gnareas");
  const double grno = vars.num("grno");
  areas.append({{"grno", xbase::Value::number(grno)},
                {"gnareacd", xbase::Value::number(vars.num("gnareacd"))},
                {"areadesc", xbase::Value::text(vars.text("areadesc"))},
                {"seq", xbase::Value::number(kNewSeq)},
                {"sectioner", xbase::Value::logical(sectioner)},
                {"areanotes", xbase::Value::text(anotes)}});

  const session::Array& list = vars.array("area");
  const double selected = vars.num("areaindx");
  const double wanted =
      selected != 0 && selected < list.rows() ? list(static_cast<size_t>(selected), 3).num() : kNewSeq;

  if (list(1, 2) == valueOf(vars, "initno")) {
    // The gardener's first area.
    if (findArea(areas, "grxseq", grno, "seq", kNewSeq))
      areas.replace("seq", xbase::Value::number(1));
    else
      prompter.tell(ui::Icon::Exclamation, "WARNING", {"SYSTEM ERROR"});
    return;
  }

  // Renumbered in listing order, a place left free before the selected area.
  double counter = 0, freePlace = 0;
  for (size_t r = 1; r <= list.rows(); ++r) {
    if (!findArea(areas, "grxacd", grno, "gnareacd", list(r, 2).num())) {
      prompter.status("ERROR. Press a key", ui::StatusMode::WaitForKey, 0);
      continue;
    }
    if (areas.get("seq").num() == wanted && freePlace == 0) {
      freePlace = counter + 1;
      counter += 2;
    } else {
      counter += 1;
    }
    areas.replace("seq", xbase::Value::number(counter));
  }
  if (findArea(areas, "grxseq", grno, "seq", kNewSeq))
    areas.replace("seq", xbase::Value::number(freePlace ? freePlace : counter + 1));
  else
    prompter.status("2n ERROR. Press a key", ui::StatusMode::WaitForKey, 0);
}

}  // namespace kr004p01
