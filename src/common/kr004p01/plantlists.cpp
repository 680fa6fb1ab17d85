#include "common/kr004p01/plantlists.h"

#include <algorithm>

#include "common/kr004p01/listrows.h"
#include "common/kr004p01/namebuilder.h"
#include "common/kr004p01/plorderbuild.h"
#include "data/classification/classification.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace kr004p01 {

namespace {

using P = PlantRecord;

// The name the plain lists show: everything but colour and group.
const NameParts kListName{false, false, true, true, true, true, true};

std::string genusKey(double genuscd) { return xbase::xbaseStr(genuscd, 10, 0); }

void setHasdivs(session::Store& vars, xbase::DataSession& data, bool any, double genuscd) {
  vars.set("hasdivs", any && data::genusHasHierarchy(data, genuscd));
}


}  // namespace

void fillplts(session::Store& vars, xbase::DataSession& data, const std::string& genus) {
  PlorderBuild b(vars, data, plorderListFields(), kDispOrder);
  xbase::WorkArea& plants = b.plants;
  const xbase::Table& pt = plants.table();
  const xbase::Codepage& cp = b.cp;
  PlantNamer& namer = b.namer;
  RowWriter& row = b.row;
  const int oName = row.field("plname"), oNo = row.field("plantno"), oIx = row.field("plixname"),
            oColl = row.field("abrcollect"), oGroup = row.field("plgroup"), oColour = row.field("colour"),
            oRec = row.field("recnum");
  row.logical(row.field("lhaslpics"), false).logical(row.field("lhaswpics"), false);
  for (const char* zero : {"qty", "calcedcost", "calcedsell", "calcedsmns"}) row.number(row.field(zero), 0);
  row.keep();
  const size_t wName = row.width(oName), wGroup = row.width(oGroup), wColour = row.width(oColour);

  const std::string wanted = cp.upperBytes(cp.fromUtf8(xbase::trimLeft(genus)));
  auto sameGenus = [&](std::string_view g) {
    if (g.size() < wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i)
      if (cp.upperByte(static_cast<uint8_t>(g[i])) != static_cast<uint8_t>(wanted[i])) return false;
    return true;
  };
  const xbase::FieldDef& genusField = pt.field(pt.fieldIndex("genus"));
  ListRows rows;
  std::string plname, plixname, colour, group, copy;
  uint32_t last = 0;
  double lastGenus = 0;
  std::string lastCollect;
  // The walk goes through the tag itself and reads the records where the
  // file is mapped; the table is left where the walk ended, as a scan
  // leaves it.
  plants.setOrder("name");
  xbase::StructuralIndex& ix = *plants.index();
  const int tag = ix.findTag("name");
  for (xbase::IndexPosition pos = ix.seek(tag, wanted);; ix.moveNext(tag, pos)) {
    if (!pos.valid) {
      plants.goBottom();
      plants.skip(1);
      break;
    }
    std::string_view rec = plants.table().mappedRecord(pos.recno);
    if (rec.empty()) {
      plants.table().readRecord(pos.recno, copy);
      rec = copy;
    }
    if (!sameGenus(rec.substr(genusField.offset, genusField.width))) {
      plants.go(pos.recno);
      break;
    }
    if (rec[0] == '*') continue;  // deleted
    namer.read(rec);
    const PlantRecord& p = namer.plant();
    namer.displayName(kListName, plname);
    namer.indexName(plixname);
    appendMark(colour, p.text(P::Colour), '(', ')');
    appendMark(group, p.text(P::Group), '[', ']');
    const std::string_view collect = namer.abrcollect();
    row.text(oName, plname).number(oNo, p.number(P::Plantno)).text(oIx, plixname).text(oColl, collect);
    row.text(oGroup, group).text(oColour, colour).number(oRec, pos.recno).append();

    // As the row holds them: cut to the fields' widths.
    rows.start(p.number(P::Plantno), 0);
    rows.text(xbase::trim(cut(plname, wName)));
    rows.text(xbase::trimRight(cut(colour, wColour)));
    rows.text(xbase::trimRight(cut(group, wGroup)));
    last = pos.recno;
    lastGenus = p.number(P::Genuscd);
    lastCollect.assign(collect);
  }
  const std::vector<uint32_t> order = b.finish();
  if (last) {
    leavePlant(vars, plants, last, true);
    vars.set("abrcollect", cp.toUtf8(lastCollect));
  }
  setHasdivs(vars, data, last != 0, lastGenus);
  rows.store(vars, cp, 0, order);
}

void fillpltsCult(session::Store& vars, xbase::DataSession& data, double genuscd) {
  xbase::WorkArea& plants = data.area("plants");
  const xbase::Codepage& cp = plants.table().codepage();
  PlantNamer namer(data, kOwnTables, NameSettings::from(vars, cp));
  std::vector<PltRow> list;
  std::string name;
  uint32_t last = 0;
  plants.setOrder("gcxcult");
  plants.seekKeyBytes(genusKey(genuscd));
  for (; !plants.eof() && plants.get("genuscd").num() == genuscd; plants.skip()) {
    if (plants.deleted()) continue;
    namer.read(plants.record());
    const PlantRecord& p = namer.plant();
    const bool trade = namer.tradeDesignated();
    if (xbase::trim(p.text(P::Cultivar)).empty() && !trade) continue;
    std::string text = trade ? std::string(p.text(P::Subspecies)) + " (Trade)  " : std::string(p.text(P::Cultivar));
    namer.displayName(kListName, name);
    text += ' ';
    text += name;
    text += markOf(p.text(P::Colour), '(', ')');
    text += markOf(p.text(P::Group), '[', ']');
    list.push_back({cp.toUtf8(text) + " " + photoMark(data, p.number(P::Plantno)), p.number(P::Plantno), 0});
    last = plants.recno();
  }
  leavePlant(vars, plants, last, false);
  std::stable_sort(list.begin(), list.end(), [](const PltRow& a, const PltRow& b) { return a.text < b.text; });
  storePlts(vars, list, 0);
  setHasdivs(vars, data, !list.empty(), genuscd);
}

void fillpltsco(session::Store& vars, xbase::DataSession& data, double genuscd) {
  xbase::WorkArea& plants = data.area("plants");
  const xbase::Table& pt = plants.table();
  const xbase::Codepage& cp = pt.codepage();
  PlantRecord p(pt);
  std::vector<PltRow> list;
  plants.setOrder("gcxsc");
  plants.seekKeyBytes(genusKey(genuscd));
  for (; !plants.eof() && plants.get("genuscd").num() == genuscd; plants.skip()) {
    if (plants.deleted()) continue;
    p.read(plants.record());
    std::string text(p.text(P::Comname));
    text += markOf(p.text(P::Colour), '(', ')');
    text += markOf(p.text(P::Group), '(', ')');
    list.push_back({cp.toUtf8(text) + " " + photoMark(data, p.number(P::Plantno)), p.number(P::Plantno), 0});
  }
  storePlts(vars, list, 0);
  vars.set("hasdivs", false);
}

}  // namespace kr004p01
