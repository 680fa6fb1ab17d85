// Where the demo's plants grow: more gardeners and areas, the plants placed
// in them, their specimens with batches, costs and selling prices, and the
// suppliers and culture codes the plant screens offer.
#include <string>
#include <vector>

#include "data/demo/parts.h"
#include "data/demo/values.h"
#include "xbase/datasession.h"

namespace data::demo {

namespace {



void addGardeners(xbase::DataSession& s) {
  struct Gardener {
    double grno;
    const char *first, *surname, *addr3, *addr4, *profile, *web;
  };
  const Gardener gardeners[] = {
      {4, "Maria", "Rossi", "Via Verde 3", "Lucca", "G", ""},
      {5, "Hillside Plants", "", "Quarry Road", "Stonebridge", "P", "https://www.example.org/hillside"},
      {6, "Old Mill Roses", "", "Mill Lane", "", "B", "https://www.example.org/oldmill"},
  };
  for (const Gardener& g : gardeners)
    s.area("gardener").append({{"grno", num(g.grno)}, {"firstname", txt(g.first)}, {"surname", txt(g.surname)},
                               {"addr3", txt(g.addr3)}, {"addr4", txt(g.addr4)}, {"profilecd", txt(g.profile)},
                               {"webaddr", txt(g.web)}});
  struct Area {
    double grno, code, seq;
    const char* desc;
    bool sectioner;
    const char* notes;
  };
  const Area areas[] = {
      {1, 6, 6, "Woodland walk", false, "Dappled shade under the old oak; acid soil."},
      {1, 7, 7, "Gravel garden", false, "Full sun, never watered."},
      {2, 2, 2, "Greenhouse", false, "Unheated; cuttings over winter."},
      {4, 1, 1, "Terrace", true, ""},
      {4, 2, 2, "Pots by the door", false, "Hydrangeas in ericaceous compost."},
      {4, 3, 3, "Pergola", false, "Roses and clematis grown together."},
      {4, 4, 4, "Orchard", true, ""},
      {4, 5, 5, "Hedge", false, "Leyland cypress, clipped in May and September."},
  };
  for (const Area& a : areas)
    s.area("gnareas").append({{"grno", num(a.grno)}, {"gnareacd", num(a.code)}, {"areadesc", txt(a.desc)},
                              {"seq", num(a.seq)}, {"sectioner", yes(a.sectioner)}, {"areanotes", txt(a.notes)}});
}

void addSuppliers(xbase::DataSession& s) {
  struct Supplier {
    double no;
    const char *code, *name, *town, *country, *web;
  };
  const Supplier suppliers[] = {
      {1, "HILLSIDE", "Hillside Plants", "Stonebridge", "England", "https://www.example.org/hillside"},
      {2, "OLDMILL", "Old Mill Roses", "Hilltown", "England", "https://www.example.org/oldmill"},
      {3, "VIVAIO", "Vivaio Rossi", "Lucca", "Italy", ""},
      {4, "MARKET", "Saturday plant market", "", "", ""},
  };
  for (const Supplier& p : suppliers)
    s.area("supplier").append({{"suppno", num(p.no)}, {"suppcd", txt(p.code)}, {"suppname", txt(p.name)},
                               {"town", txt(p.town)}, {"country", txt(p.country)}, {"website", txt(p.web)}});
  const char* cultures[][2] = {{"A", "Acid soil"}, {"B", "Full sun, well drained"}, {"C", "Shade"},
                               {"D", "Containers"}};
  for (const auto& c : cultures) s.area("pcultures").append({{"culturecd", txt(c[0])}, {"culturede", txt(c[1])}});
  const char* origins[] = {"Garden centre", "Nursery by post", "Cutting from a friend", "Seed", "Plant fair"};
  double no = 0;
  for (const char* o : origins) s.area("origins").append({{"originno", num(++no)}, {"originde", txt(o)}});
}

// The genus code of every plant, by plant number.
std::vector<double> generaOfPlants(xbase::DataSession& s) {
  std::vector<double> genus;
  xbase::WorkArea& p = s.area("plants");
  p.setOrder("");
  for (p.goTop(); !p.eof(); p.skip()) {
    size_t no = static_cast<size_t>(p.get("plantno").num());
    if (genus.size() <= no) genus.resize(no + 1);
    genus[no] = p.get("genuscd").num();
  }
  return genus;
}

// Plants of the demo's new part placed in areas by genus, each with one or
// two specimens (a batch for some), bought or raised at a believable price.
void addPlacings(xbase::DataSession& s) {
  struct Bed {
    double grno, area;
    std::vector<double> genera;
  };
  const Bed beds[] = {{1, 3, {1}},    {1, 2, {2}},    {1, 5, {4, 6}}, {1, 6, {4}}, {1, 7, {3}},
                      {2, 1, {2, 6}}, {2, 2, {1, 6}}, {4, 2, {6}},    {4, 3, {1, 2}}, {4, 5, {5}}};
  const std::vector<double> genera = generaOfPlants(s);
  const char* batches[][2] = {{"1", "SPR2023"}, {"2", "AUT2023"}, {"3", "CUTTINGS24"}, {"4", "SEED24"}};
  for (const auto& b : batches) s.area("batches").append({{"batchno", num(std::stod(b[0]))}, {"batchref", txt(b[1])}});
  const char* descs[] = {"Bought in a 2 litre pot", "Bare root, planted in November", "Rooted cutting",
                         "Grafted plant", "Bought at the plant fair", "Layered from the old plant"};

  xbase::WorkArea& gardens = s.area("gardens");
  xbase::WorkArea& specimen = s.area("specimen");
  double specimenno = 0;
  int n = 0;
  for (size_t plantno = 21; plantno < genera.size(); ++plantno) {
    double genus = genera[plantno];
    for (const Bed& bed : beds) {
      bool here = false;
      for (double g : bed.genera) here = here || g == genus;
      // Every third plant of a genus goes to each of its beds.
      if (!here || (plantno + static_cast<size_t>(bed.area)) % 3 != 0) continue;
      ++n;
      double qty = 1 + n % 3;
      gardens.append({{"grno", num(bed.grno)}, {"gnareacd", num(bed.area)}, {"plantno", num(double(plantno))},
                      {"qty", num(qty)}});
      int specimens = n % 4 == 0 ? 2 : 1;
      for (int k = 0; k < specimens; ++k) {
        double batch = (n + k) % 3 == 0 ? 1 + (n + k) % 4 : 0;
        double cost = 6.5 + (n * 7 % 20);
        specimen.append({{"plantno", num(double(plantno))},
                         {"specimenno", num(++specimenno)},
                         {"grno", num(bed.grno)},
                         {"gnareacd", num(bed.area)},
                         {"batchno", num(batch)},
                         {"batchref", txt(batch ? batches[static_cast<int>(batch) - 1][1] : "")},
                         {"gardref", txt(std::string(1, static_cast<char>('A' + bed.area)) + std::to_string(n + k))},
                         {"specimende", txt(descs[(n + k) % 6])},
                         {"smnsqty", num(k == 0 ? qty : 1)},
                         {"cost", num(cost)},
                         {"costqty", num(k == 0 ? 1 : 0)},
                         {"sellprice", num(cost * 1.8)},
                         {"sellqty", num(1)}});
      }
    }
  }
}

}  // namespace

void fillPlacings(xbase::DataSession& s) {
  addGardeners(s);
  addSuppliers(s);
  addPlacings(s);
}

}  // namespace data::demo
