#include "common/kr004p01/arealists.h"

#include <algorithm>
#include <optional>
#include <set>

#include "common/kr004p01/listrows.h"
#include "common/kr004p01/numbers.h"
#include "common/kr004p01/getplname.h"
#include "common/kr004p01/namebuilder.h"
#include "common/kr004p01/plorderbuild.h"
#include "session/store.h"
#include "ui/prompter.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace kr004p01 {

namespace {

using P = PlantRecord;

const NameParts kListName{false, false, true, true, true, true, true};
const NameParts kFullName{true, true, true, true, true, true, true};
// `sprecnum` of the row that says a plant has no specimens in the area.
constexpr double kNoSpecimen = 999999;

struct Place {
  double grno, gnareacd;
  std::string key;  // Str(grno, 10) + Str(gnareacd, 10)
};

// The gardener and area of rows `grindx` and `areaindx`; none for a row
// of 0 or one beyond its list.
std::optional<Place> chosen(const session::Store& vars, double grindx, double areaindx) {
  const session::Array& gr = vars.array("gr");
  const session::Array& area = vars.array("area");
  if (grindx < 1 || areaindx < 1 || grindx > gr.rows() || areaindx > area.rows()) return std::nullopt;
  double grno = gr(static_cast<size_t>(grindx), 2).num();
  double code = area(static_cast<size_t>(areaindx), 2).num();
  return Place{grno, code, xbase::xbaseStr(grno, 10, 0) + xbase::xbaseStr(code, 10, 0)};
}

// Calls `each` for every live `gardens` row of the place, in `grxacd` order.
template <typename Each>
void forEachEntry(xbase::WorkArea& gardens, const Place& at, Each each) {
  gardens.setOrder("grxacd");
  gardens.seekKeyBytes(at.key);
  for (; !gardens.eof(); gardens.skip()) {
    if (gardens.get("grno").num() != at.grno || gardens.get("gnareacd").num() != at.gnareacd) break;
    if (!gardens.deleted()) each(gardens);
  }
}

// The plant `plantno`, with `plants` standing on it; false when missing.
bool findPlant(xbase::WorkArea& plants, double plantno) {
  plants.setOrder("plantno");
  return plants.seek(xbase::Value::number(plantno), true) && !plants.deleted();
}

// A stored text cut to `width` and padded with blanks to it.
std::string padded(std::string_view bytes, size_t width) {
  std::string s(bytes.substr(0, std::min(bytes.size(), width)));
  s.resize(width, ' ');
  return s;
}


size_t widthOf(const xbase::WorkArea& wa, const char* field) {
  return wa.table().field(wa.table().fieldIndex(field)).width;
}

// Leaves the last plant named in session variables, as naming it does.
void leaveLastPlant(session::Store& vars, xbase::WorkArea& plants, uint32_t recno, const std::string& abrcollect) {
  if (!recno) return;
  leavePlant(vars, plants, recno, false);
  vars.set("abrcollect", abrcollect);
}

}  // namespace

void fillplts2(session::Store& vars, xbase::DataSession& data, double grindx, double areaindx) {
  storePlts(vars, {}, 0);
  std::optional<Place> at = chosen(vars, grindx, areaindx);
  if (!at) return;
  PlorderBuild b(vars, data, plorderAreaFields(), kDispOrder);
  xbase::WorkArea& plants = b.plants;
  const xbase::Codepage& cp = b.cp;
  PlantNamer& namer = b.namer;
  RowWriter& row = b.row;
  const int oName = row.field("plname"), oNo = row.field("plantno"), oIx = row.field("plixname"),
            oColl = row.field("abrcollect"), oGroup = row.field("plgroup"), oPic = row.field("havepic"),
            oColour = row.field("colour");
  const size_t wName = row.width(oName), wGroup = row.width(oGroup), wPic = row.width(oPic),
               wColour = row.width(oColour);
  ListRows rows;
  std::string plname, plixname, lastCollect;
  uint32_t last = 0;
  forEachEntry(data.area("gardens"), *at, [&](xbase::WorkArea& g) {
    // An entry whose plant is gone has nothing to show.
    if (!findPlant(plants, g.get("plantno").num())) return;
    namer.read(plants.record());
    const PlantRecord& p = namer.plant();
    namer.displayName(kListName, plname);
    namer.indexName(plixname);
    const std::string colour = markOf(p.text(P::Colour), '(', ')');
    const std::string group = markOf(p.text(P::Group), '[', ']');
    const std::string pic = cp.fromUtf8(photoMark(data, p.number(P::Plantno)));
    row.text(oName, plname).number(oNo, p.number(P::Plantno)).text(oIx, plixname).text(oColl, namer.abrcollect());
    row.text(oGroup, group).text(oPic, pic).text(oColour, colour).append();
    rows.start(p.number(P::Plantno), 0);
    rows.text(xbase::trim(cut(plname, wName)));
    rows.text(xbase::trimRight(cut(colour, wColour)));
    rows.text(xbase::trimRight(cut(group, wGroup)));
    rows.text(xbase::trim(cut(pic, wPic)));
    last = plants.recno();
    lastCollect = cp.toUtf8(namer.abrcollect());
  });
  const std::vector<uint32_t> order = b.finish();
  leaveLastPlant(vars, plants, last, lastCollect);
  rows.store(vars, cp, 0, order);
  vars.set("hasdivs", false);
}

void fillpltsSP(session::Store& vars, xbase::DataSession& data, double grindx, double areaindx) {
  const session::Value initno = valueOf(vars, "initno");
  storePlts(vars, {}, initno);
  std::optional<Place> at = chosen(vars, grindx, areaindx);
  if (!at) return;
  PlorderBuild b(vars, data, plorderSpecimenFields(), kDispOrderSpecimens);
  xbase::WorkArea& plants = b.plants;
  xbase::WorkArea& specimen = data.area("specimen");
  xbase::WorkArea& batches = data.area("batches");
  const xbase::Codepage& cp = b.cp;
  const xbase::Codepage& scp = specimen.table().codepage();
  PlantNamer& namer = b.namer;
  RowWriter& row = b.row;
  const int oName = row.field("plname"), oNo = row.field("plantno"), oIx = row.field("plixname"),
            oColl = row.field("abrcollect"), oRec = row.field("sprecnum"), oColour = row.field("colour"),
            oType = row.field("rectype"), oSpelt = row.field("spelt"), oGard = row.field("gardref"),
            oBatch = row.field("batchref"), oDesc = row.field("specimende"), oQty = row.field("smnsqty"),
            oValue = row.field("cvalue");
  const size_t wSpelt = row.width(oSpelt), wGard = row.width(oGard), wBatch = row.width(oBatch),
               wDesc = row.width(oDesc), wValue = row.width(oValue);
  const bool cost = valueOf(vars, "costorsell") == session::Value("C");

  const double headingMark = initno.num();
  ListRows rows;
  std::string plname, plixname, lastCollect;
  uint32_t last = 0;
  double total = 0, entries = 0;

  // A plant placed twice in the area lists (and counts) its specimens once.
  std::set<double> listed;
  forEachEntry(data.area("gardens"), *at, [&](xbase::WorkArea& g) {
    ++entries;
    double plantno = g.get("plantno").num();
    if (!listed.insert(plantno).second || !findPlant(plants, plantno)) return;
    namer.read(plants.record());
    const PlantRecord& p = namer.plant();
    namer.displayName(kFullName, plname);
    namer.indexName(plixname);
    const std::string_view colour = p.text(P::Colour);
    const std::string name = cp.toUtf8(plname);
    last = plants.recno();
    lastCollect = cp.toUtf8(namer.abrcollect());
    // What a row holds beside the plant: its specimen's values.
    struct Values {
      double sprecnum = kNoSpecimen, qty = 0;
      std::string gardref, batchref, desc, cvalue;  // UTF-8
    };
    auto write = [&](int type, std::string_view spelt, const Values& v) {
      row.utf8(oName, name).number(oNo, plantno).text(oIx, plixname).text(oColl, namer.abrcollect());
      row.text(oColour, colour).number(oType, type).text(oSpelt, cut(spelt, wSpelt)).number(oRec, v.sprecnum);
      row.utf8(oGard, v.gardref).utf8(oBatch, v.batchref).utf8(oDesc, v.desc).number(oQty, v.qty);
      row.utf8(oValue, v.cvalue).append();
    };
    // The heading is written before the first row under it, so that it
    // stays first when a specimen's key equals its own (no batch and no
    // garden reference).
    auto heading = [&](const Values& v) {
      write(1, "", v);
      rows.start(plantno, headingMark);
      rows.text(xbase::trim(plname));
    };
    bool any = false;
    const xbase::Table& st = specimen.table();
    specimen.setOrder("pnoxsno");
    specimen.seekKeyBytes(xbase::xbaseStr(plantno, 10, 0));
    for (; !specimen.eof() && specimen.get("plantno").num() == plantno; specimen.skip()) {
      if (specimen.deleted() || specimen.get("grno").num() != at->grno ||
          specimen.get("gnareacd").num() != at->gnareacd)
        continue;
      Values v;
      v.sprecnum = specimen.recno();
      v.qty = specimen.get("smnsqty").num();
      const double per = specimen.get(cost ? "costqty" : "sellqty").num();
      const double value = roundQuotient(specimen.get(cost ? "cost" : "sellprice").num(), v.qty, per, 2);
      total = roundTo(total + value, 2);  // a sum of cents, without binary noise
      v.cvalue = (cost ? "Tot.Cost= " : "Tot.Sell= ") + fixedText(value, 2);
      double batchno = specimen.get("batchno").num();
      if (batchno > 0) {
        batches.setOrder("batchno");
        if (batches.seek(xbase::Value::number(batchno), true) && !batches.deleted())
          v.batchref = "Btch: " + batches.get("batchref").str();
      }
      std::string_view ownBatch = st.rawField(specimen.record(), specimen.fieldIndex("batchref"));
      std::string_view gard = st.rawField(specimen.record(), specimen.fieldIndex("gardref"));
      v.gardref = scp.toUtf8(xbase::trim(gard));
      v.desc = scp.toUtf8(st.rawField(specimen.record(), specimen.fieldIndex("specimende")));
      std::string spelt = xbase::trim(ownBatch).empty() ? std::string(5, ' ') : std::string(ownBatch);
      spelt += gard;
      if (!any) heading(v);
      any = true;
      write(2, spelt, v);

      // The line as the row holds its fields.
      rows.start(plantno, v.sprecnum);
      rows.text("   " + padded(cp.fromUtf8(v.batchref), wBatch) + " SM: " + padded(cp.fromUtf8(v.gardref), wGard) +
                " " + padded(cp.fromUtf8(v.desc), wDesc).substr(0, 15) + " Qty= " + fixedText(v.qty, 0) + " " +
                std::string(xbase::trim(cut(v.cvalue, wValue))));
    }
    if (!any) {
      heading(Values{});
      write(2, "xxxxx", Values{});
      rows.start(plantno, headingMark);
      rows.text("   No specimens defined");
    }
  });
  const std::vector<uint32_t> order = b.finish();
  leaveLastPlant(vars, plants, last, lastCollect);
  vars.set("npubvar1", total);
  vars.set("npubvar2", entries);
  vars.set("hasdivs", false);
  rows.store(vars, cp, initno, order);
}

void fillpics(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, double grindx,
              double areaindx) {
  const session::Value initno = valueOf(vars, "initno"), initchar = valueOf(vars, "initchar");
  session::Array& pics = vars.createArray("pics", 1, 5);
  pics.setRow(1, {"None", initchar, initno, initno, initchar});
  std::optional<Place> at = chosen(vars, grindx, areaindx);
  if (!at) return;
  xbase::WorkArea& gardpics = data.area("gardpics");
  xbase::WorkArea& heads = data.area("picheads");
  xbase::WorkArea& sets = data.area("photoset");
  const xbase::Table& ht = heads.table();
  const xbase::Codepage& hcp = ht.codepage();
  size_t rows = 0;
  gardpics.setOrder("gxaxseq");
  gardpics.seekKeyBytes(at->key);
  for (; !gardpics.eof(); gardpics.skip()) {
    if (gardpics.get("grno").num() != at->grno || gardpics.get("gnareacd").num() != at->gnareacd) break;
    if (gardpics.deleted()) continue;
    const double seq = gardpics.get("seq").num(), picno = gardpics.get("picno").num();
    size_t r = rows++ == 0 ? 1 : pics.addRow();
    pics(r, 3) = seq;
    pics(r, 4) = picno;
    heads.setOrder("picno");
    if (heads.seek(xbase::Value::number(picno), true) && !heads.deleted()) {
      auto raw = [&](const char* f) { return ht.rawField(heads.record(), heads.fieldIndex(f)); };
      std::string setName(widthOf(sets, "photosetid"), ' ');
      sets.setOrder("photosetno");
      if (sets.seek(heads.get("photosetno"), true) && !sets.deleted())
        setName = sets.table().rawField(sets.record(), sets.fieldIndex("photosetid"));
      std::string text = xbase::xbaseStr(seq, 3, 0) + " " + sets.table().codepage().toUtf8(setName) + " " +
                         hcp.toUtf8(raw("phototitle")) + " " + hcp.toUtf8(raw("picfname")) + " " +
                         xbase::xbaseStr(picno, 6, 0);
      pics(r, 1) = text;
      pics(r, 2) = hcp.toUtf8(xbase::trim(raw("picfname")));
      pics(r, 5) = hcp.toUtf8(raw("oleflag"));
    } else {
      prompter.status("ERROR:- Record not found in PICHEADS", ui::StatusMode::Timed, 1000);
      pics(r, 1) = xbase::xbaseStr(seq, 3, 0) + " Record not found in PICHEADS " + xbase::xbaseStr(picno, 6, 0);
      pics(r, 2) = initchar;
      pics(r, 5) = "L";
    }
  }
  pics.sortRows(1);
}

}  // namespace kr004p01
