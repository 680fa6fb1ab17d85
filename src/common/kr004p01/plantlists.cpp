#include "common/kr004p01/plantlists.h"

#include <algorithm>
#include <numeric>

#include "common/kr004p01/listrows.h"
#include "common/kr004p01/plantnamer.h"
#include "common/kr004p01/plorder.h"
#include "data/classification.h"
#include "data/place.h"
#include "session/fieldvars.h"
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

// Leaves the fields of record `recno` of `plants` in session variables,
// and the table where it stood.
void scatterPlant(session::Store& vars, xbase::WorkArea& plants, uint32_t recno) {
  data::KeepPlace keep(plants);
  plants.go(recno);
  session::scatter(vars, plants);
}

// A row of the botanical list: its `disporder` key and the text it shows,
// both as stored.
struct Ordered {
  std::string key;
  std::string shown;
  double plantno;
};

void padTo(std::string& s, std::string_view bytes, size_t width) {
  size_t n = std::min(bytes.size(), width);
  s.append(bytes.data(), n);
  s.append(width - n, ' ');
}

}  // namespace

void fillplts(session::Store& vars, xbase::DataSession& data, const std::string& genus) {
  xbase::WorkArea& plants = data.area("plants");
  const xbase::Table& pt = plants.table();
  const xbase::Codepage& cp = pt.codepage();
  PlantNamer namer(data, kOwnTables, NameSettings::from(vars, cp));
  xbase::WorkArea& order = makePlorder(data, plorderListFields(), kDispOrder, false);
  RowWriter row(order.table());
  const int oName = row.field("plname"), oNo = row.field("plantno"), oIx = row.field("plixname"),
            oColl = row.field("abrcollect"), oGroup = row.field("plgroup"), oColour = row.field("colour"),
            oRec = row.field("recnum"), oL = row.field("lhaslpics"), oW = row.field("lhaswpics"),
            oQty = row.field("qty"), oCost = row.field("calcedcost"), oSell = row.field("calcedsell"),
            oSmns = row.field("calcedsmns");
  const auto& of = order.table().fields();
  const size_t wName = of[oName].width, wIx = of[oIx].width, wColl = of[oColl].width, wGroup = of[oGroup].width,
               wColour = of[oColour].width;

  const std::string wanted = cp.upperBytes(cp.fromUtf8(xbase::trimLeft(genus)));
  const int fGenus = pt.fieldIndex("genus");
  std::vector<Ordered> rows;
  std::string plname, plixname;
  uint32_t last = 0;
  double lastGenus = 0;
  std::string lastCollect;
  plants.setOrder("name");
  plants.seekKeyBytes(wanted);
  for (; !plants.eof(); plants.skip()) {
    const std::string& rec = plants.record();
    std::string_view g = pt.rawField(rec, fGenus);
    if (g.size() < wanted.size() || cp.upperBytes(g.substr(0, wanted.size())) != wanted) break;
    if (plants.deleted()) continue;
    namer.read(rec);
    const PlantRecord& p = namer.plant();
    namer.displayName(kListName, plname);
    namer.indexName(plixname);
    const std::string colour = markOf(p.text(P::Colour), '(', ')');
    const std::string group = markOf(p.text(P::Group), '[', ']');
    const std::string_view collect = namer.abrcollect();
    row.text(oName, plname).number(oNo, p.number(P::Plantno)).text(oIx, plixname).text(oColl, collect);
    row.text(oGroup, group).text(oColour, colour).logical(oL, false).logical(oW, false);
    row.number(oRec, plants.recno()).number(oQty, 0).number(oCost, 0).number(oSell, 0).number(oSmns, 0);
    row.append();

    // As the row holds them: cut to the fields' widths.
    Ordered& o = rows.emplace_back();
    o.key.reserve(wIx + wColl + wColour);
    padTo(o.key, plixname, wIx);
    padTo(o.key, collect, wColl);
    padTo(o.key, colour, wColour);
    o.shown.assign(xbase::trim(std::string_view(plname).substr(0, std::min(plname.size(), wName))));
    o.shown += xbase::trimRight(std::string_view(colour).substr(0, std::min(colour.size(), wColour)));
    o.shown += xbase::trimRight(std::string_view(group).substr(0, std::min(group.size(), wGroup)));
    o.plantno = p.number(P::Plantno);
    last = plants.recno();
    lastGenus = p.number(P::Genuscd);
    lastCollect.assign(collect);
  }
  indexPlorder(order, kDispOrder);
  if (last) {
    scatterPlant(vars, plants, last);
    vars.set("abrcollect", cp.toUtf8(lastCollect));
  }
  setHasdivs(vars, data, last != 0, lastGenus);

  // `disporder` order: by key, equal keys in the order written.
  std::vector<uint32_t> byKey(rows.size());
  std::iota(byKey.begin(), byKey.end(), 0);
  std::stable_sort(byKey.begin(), byKey.end(), [&](uint32_t a, uint32_t b) { return rows[a].key < rows[b].key; });
  std::vector<PltRow> list;
  list.reserve(rows.size());
  for (uint32_t i : byKey) list.push_back({cp.toUtf8(rows[i].shown), rows[i].plantno, 0});
  storePlts(vars, list, 0);
}

void fillpltsCult(session::Store& vars, xbase::DataSession& data, double genuscd) {
  xbase::WorkArea& plants = data.area("plants");
  const xbase::Codepage& cp = plants.table().codepage();
  PlantNamer namer(data, kOwnTables, NameSettings::from(vars, cp));
  std::vector<PltRow> list;
  std::string name;
  plants.setOrder("gcxcult");
  plants.seekKeyBytes(genusKey(genuscd));
  for (; !plants.eof() && plants.get("genuscd").num() == genuscd; plants.skip()) {
    if (plants.deleted()) continue;
    namer.read(plants.record());
    const PlantRecord& p = namer.plant();
    std::string_view code = p.text(P::Sspcode);
    const bool trade = !code.empty() && code[0] == 'T' && !xbase::trim(p.text(P::Subspecies)).empty();
    if (xbase::trim(p.text(P::Cultivar)).empty() && !trade) continue;
    std::string text = trade ? std::string(p.text(P::Subspecies)) + " (Trade)  " : std::string(p.text(P::Cultivar));
    namer.displayName(kListName, name);
    text += ' ';
    text += name;
    text += markOf(p.text(P::Colour), '(', ')');
    text += markOf(p.text(P::Group), '[', ']');
    list.push_back({cp.toUtf8(text) + " " + photoMark(data, p.number(P::Plantno)), p.number(P::Plantno), 0});
  }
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
