// The demo's genera, species, hierarchies and plants.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/classification/classification.h"
#include "data/demo/parts.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"

namespace data::demo {

namespace {

using xbase::Value;

Value txt(const std::string& s) { return Value::text(s); }
Value num(double n) { return Value::number(n); }

struct Family {
  int famno;
  const char* name;
};
const Family kFamilies[] = {{1, "Ranunculaceae"}, {2, "Rosaceae"},     {3, "Bignoniaceae"},
                            {4, "Sapindaceae"},   {5, "Cupressaceae"}, {6, "Hydrangeaceae"}};

// The family rows, the genus rows and the plant rows all take `familycd` from here, so the codes
// agree character for character, padding included. A change to the width has to be made here for
// the three to stay joined.
std::string familyCode(int famno) { return "I" + xbase::xbaseStr(famno, 3, 0); }

// `code` ties a genus to its hierarchy in `hierarchies()` and to its plants in `plantList()`.
// `hybrid` carries its own trailing blank ("x ") and is empty for a genus that is not a hybrid.
struct Genus {
  double code;
  const char* name;
  const char* hybrid;
  const char* comname;
  int famno;
  const char* notes;
  std::vector<const char*> species;  // codes 2, 3, ... in this order (1 is N/A)
};

// The list is a function-local static, so it is built once and its elements stay put.
// `fillClassification` relies on that when it keeps a pointer to a genus found here.
const std::vector<Genus>& genera() {
  static const std::vector<Genus> g = {
      {1, "Clematis", "", "Virgin's bower", 1,
       "Climbers and herbaceous perennials.\r\nPruning groups: see https://www.example.org/clematis/pruning",
       {"alpina", "montana", "viticella", "armandii", "tangutica"}},
      {2, "Rosa", "", "Rose", 2, "Shrubs and climbers with prickly stems.", {"canina", "gallica", "rugosa", "moschata"}},
      {3, "Chitalpa", "x ", "Chitalpa", 3, "A hybrid of Catalpa and Chilopsis.", {"tashkentensis"}},
      {4, "Acer", "", "Maple", 4, "Trees and shrubs grown for their foliage and bark.",
       {"palmatum", "campestre", "griseum"}},
      {5, "Cuprocyparis", "x ", "Leyland cypress", 5, "Fast conifers for hedging and screens.", {"leylandii"}},
      {6, "Hydrangea", "", "Hydrangea", 6, "Shrubs and climbers; flower colour of some depends on the soil.",
       {"macrophylla", "paniculata", "arborescens", "quercifolia"}},
  };
  return g;
}

// One division with its subdivisions. Nesting must not go deeper than three levels, because
// `addTree` hands every level to `appendNode` and nothing may be added below level 3.
struct Node {
  const char* desc;
  const char* abbrev;
  const char* group;
  const char* notes;
  std::vector<Node> children;
};

// Hierarchies by genus code, top-level nodes in listing order.
const std::map<double, std::vector<Node>>& hierarchies() {
  // Descriptions must be unique within a genus, even under different parents: plants find their
  // division by genus and description alone, and a repeated description would overwrite the
  // earlier entry in `Divisions`.
  static const std::map<double, std::vector<Node>> h = {
      {1,
       {{"Early Large-flowered",
         "Early large-flowered",
         "ELF",
         "Flowers in May and June on shoots of the previous year.\r\nPrune lightly after the first flush [1].\r\n"
         "More: https://www.example.org/clematis/early-large-flowered",
         {{"Single flowers",
           "Early single",
           "ELFS",
           "Large single flowers, often with a second flush in late summer.",
           {{"Blue and violet", "Early single blue", "ELFSB", "Blue and violet cultivars.", {}},
            {"Pink and red", "Early single pink", "ELFSP",
             "Pink and red cultivars fade in full sun; plant them facing east.\r\nhttps://www.example.org/clematis/"
             "colour-fading",
             {}}}},
          {"Double and semi-double", "Early double", "ELFD", "Double flowers come on old wood only.", {}}}},
        {"Late Large-flowered", "Late large-flowered", "LLF",
         "Flowers from July on the current year's growth.\r\nCut back hard in late winter.", {}},
        {"Viticella Group", "Viticella Grp", "VIT",
         "Small nodding flowers; resistant to clematis wilt.\r\nSee https://www.example.org/clematis/viticella and "
         "[2].",
         {{"Small-flowered", "Viticella small", "VITS", "Flowers below 5 cm.", {}}}},
        {"Montana Group", "Montana Grp", "MON", "Vigorous spring flowering climbers; prune only to keep in bounds.",
         {}}}},
      {2,
       {{"Shrub roses",
         "Shrub roses",
         "SHR",
         "Roses grown as free-standing shrubs.",
         {{"Old garden roses",
           "Old garden roses",
           "OGR",
           "Groups in cultivation before 1867.\r\nhttps://www.example.org/roses/old-garden-roses",
           {{"Gallicas", "Gallicas", "GAL", "Once flowering, very hardy, richly scented.", {}},
            {"Damasks", "Damasks", "DAM", "Strong scent; used for attar of roses [3].", {}}}},
          {"Rugosas", "Rugosas", "RUG", "Tough, disease resistant, good hips.", {}}}},
        {"Climbers and Ramblers",
         "Climbers and Ramblers",
         "CLR",
         "Roses trained on walls, arches and trees.",
         {{"Ramblers", "Ramblers", "RAM", "Flower once on wood of the previous year; prune after flowering.", {}}}}}},
      {5, {{"Hedging forms", "Hedging forms", "HED", "Clip twice a year, never into old wood.", {}}}},
      {6,
       {{"Mophead", "Mophead", "MOP", "Rounded heads of sterile flowers.", {}},
        {"Lacecap",
         "Lacecap",
         "LAC",
         "Flat heads of fertile flowers ringed with sterile ones.",
         {{"Blue forms", "Lacecap blue", "BLU",
           "Blue only on acid soil; see https://www.example.org/hydrangea/soil-colour", {}}}}}},
  };
  return h;
}

// The names given here are turned into codes by `fillClassification`, because node codes are known
// only once the hierarchies have been written. Species and division are independent: a plant may
// have either, both or neither.
struct Plant {
  double genuscd;
  const char* species;   // species name, or empty for none (N/A)
  const char* division;  // description of the node the plant is filed under, or empty
  bool speciesIsDivision;
  const char* cultivar;
  const char* colour;
  const char* group;
};

// The position in this list is the plant number, counted from 1. The garden's plantings and
// article links name plants by that number, so a row inserted in the middle would shift them: 9 is
// "Charles de Mills" and 17 is "Castlewellan". New plants belong at the end.
const std::vector<Plant>& plantList() {
  static const std::vector<Plant> p = {
      {1, "montana", "Montana Group", false, "Elizabeth", "Pale pink", "CLIMBER"},
      {1, "", "Pink and red", false, "Nelly Moser", "Pale mauve-pink with a carmine bar", "CLIMBER"},
      {1, "", "Blue and violet", false, "The President", "Purple-blue", "CLIMBER"},
      {1, "viticella", "Viticella Group", false, "Etoile Violette", "Violet", "CLIMBER"},
      {1, "", "Viticella Group", true, "Polish Spirit", "Rich purple", "CLIMBER"},
      {1, "", "Late Large-flowered", false, "Jackmanii", "Velvety purple", "CLIMBER"},
      {1, "", "Double and semi-double", false, "Duchess of Edinburgh", "White", "CLIMBER"},
      {1, "alpina", "", false, "Frances Rivis", "Mid blue", "CLIMBER"},
      {2, "gallica", "Gallicas", false, "Charles de Mills", "Crimson-purple", "SHRUB"},
      {2, "", "Damasks", false, "Ispahan", "Clear pink", "SHRUB"},
      {2, "rugosa", "Rugosas", false, "Roseraie de l'Haÿ", "Purple-red", "SHRUB"},
      {2, "", "Ramblers", false, "Rambling Rector", "Creamy white", "CLIMBER"},
      {2, "canina", "", false, "", "Pale pink", "SHRUB"},
      {3, "tashkentensis", "Division 1\?\?(Edit to suit)", false, "Pink Dawn", "Pink", "TREE"},
      {4, "palmatum", "", false, "Bloodgood", "Dark red foliage", "TREE"},
      {4, "griseum", "", false, "", "", "TREE"},
      {5, "leylandii", "Hedging forms", false, "Castlewellan", "Golden foliage", "TREE"},
      {6, "macrophylla", "Mophead", false, "Ayesha", "Lilac-pink", "SHRUB"},
      {6, "macrophylla", "Blue forms", false, "Blue Wave", "Blue", "SHRUB"},
      {6, "paniculata", "", false, "Limelight", "Lime green to white", "SHRUB"},
  };
  return p;
}

// What a plant row needs from a division already written: its allocated code, and the abbreviated
// description that serves as species text when the division stands in for the species.
struct Filed {
  double code;
  std::string abbrev;
};
using Divisions = std::map<std::pair<double, std::string>, Filed>;

// Writes the nodes depth first, a parent before its children, because the children need the code
// that `appendNode` allocated for the parent. For Clematis, whose species end at code 6, "Early
// Large-flowered" gets 7, its child "Single flowers" 8, the two below that 9 and 10, and "Double
// and semi-double" 11. `seq` stays empty, so siblings are listed in the order they have in the
// source.
void addTree(xbase::DataSession& s, double genuscd, double dadcd, const std::vector<Node>& nodes, Divisions& out) {
  for (const Node& n : nodes) {
    NewNode nn;
    nn.genuscd = genuscd;
    nn.dadcd = dadcd;
    nn.divdesc = n.desc;
    nn.species = n.abbrev;
    nn.abrdesc = n.group;
    AddResult r = appendNode(s, nn, true);
    if (!r.ok()) throw std::runtime_error("demo division refused: " + r.refusal->lines.front());
    // `appendNode` leaves `specdata` on the new companion row, and this write depends on it. It
    // has to come before the recursion, which moves the table on to the children's rows.
    s.area("specdata").replace("spknowledg", txt(n.notes));
    out[{genuscd, n.desc}] = {r.code, n.abbrev};
    addTree(s, genuscd, r.code, n.children, out);
  }
}

}  // namespace

// The order of the steps matters. Species go in before the hierarchies, since a node's code
// follows the highest species code of its genus, and nodes written first would take codes that the
// species then use again. Plants come last because they look up both kinds of code.
void fillClassification(xbase::DataSession& s) {
  xbase::WorkArea& fam = s.area("families");
  for (const Family& f : kFamilies)
    fam.append({{"familycd", txt(familyCode(f.famno))},
                {"family", txt(f.name)},
                {"famno", num(f.famno)},
                {"ucode", txt("I")}});

  xbase::WorkArea& gen = s.area("gendata");
  xbase::WorkArea& sp = s.area("specdata");
  std::map<std::pair<double, std::string>, double> speciesCodes;
  for (const Genus& g : genera()) {
    gen.append({{"genuscd", num(g.code)},
                {"genus", txt(g.name)},
                {"hybridG", txt(g.hybrid)},
                {"genusrem", txt(g.notes)},
                {"comname", txt(g.comname)},
                {"familycd", txt(familyCode(g.famno))}});
    // Every genus gets its N/A row with code 1. A plant without a species or a standing-in
    // division points to it.
    sp.append({{"genuscd", num(g.code)}, {"speciescd", num(1)}, {"species", txt("N/A")}});
    double code = 2;
    for (const char* name : g.species) {
      sp.append({{"genuscd", num(g.code)}, {"speciescd", num(code)}, {"species", txt(name)}});
      // Remembers the code just written, then moves on to the next: for Clematis "alpina" is 2 and
      // "tangutica" 6. The genus is part of the key, as codes start again at 2 for the next one.
      speciesCodes[{g.code, name}] = code++;
    }
  }

  Divisions divisions;
  // Parent 0 makes the outermost nodes top-level ones.
  for (const auto& [genuscd, nodes] : hierarchies()) addTree(s, genuscd, 0, nodes, divisions);
  // x Chitalpa was added to the genus list with its first division only.
  AddResult first = appendNode(s, firstDivision(3), true);
  if (!first.ok()) throw std::runtime_error("demo division refused: " + first.refusal->lines.front());
  // This node did not pass through `addTree`, so it is entered by hand; "Pink Dawn" is filed under
  // it and would not be found otherwise.
  divisions[{3, firstDivision(3).divdesc}] = {first.code, firstDivision(3).species};

  xbase::WorkArea& plants = s.area("plants");
  double plantno = 0;
  for (const Plant& p : plantList()) {
    // The genus code of a plant must occur in `genera()`, because the pointer is used below
    // without a further test.
    const Genus* g = nullptr;
    for (const Genus& c : genera())
      if (c.code == p.genuscd) g = &c;
    // These are the values for a plant with neither division nor species: no division, and the N/A
    // species. "Frances Rivis" keeps `divcd` 0, and "Nelly Moser" keeps species code 1.
    double divcd = 0, speciescd = 1;
    std::string species = p.species;
    if (*p.division) {
      // `at` throws std::out_of_range when the description does not match a node of this genus
      // exactly, so a mistyped name stops the build and no plant is filed wrongly.
      const Filed& d = divisions.at({p.genuscd, p.division});
      divcd = d.code;
      // The division takes the place of the species, in code and in text. "Polish Spirit" is filed
      // under "Viticella Group", node 13, so both `divcd` and `speciescd` become 13 and the
      // species text becomes "Viticella Grp".
      if (p.speciesIsDivision) {
        speciescd = d.code;
        species = d.abbrev;
      }
    }
    // A named species sets the code after the division has had its turn. A row with
    // `speciesIsDivision` must therefore leave the species empty, or the code would be the
    // species' while the text stayed the division's.
    if (*p.species) speciescd = speciesCodes.at({p.genuscd, p.species});
    plants.append({{"plantno", num(++plantno)},
                   {"genuscd", num(p.genuscd)},
                   {"speciescd", num(speciescd)},
                   {"divcd", num(divcd)},
                   {"genus", txt(g->name)},
                   {"species", txt(species)},
                   {"cultivar", txt(p.cultivar)},
                   {"colour", txt(p.colour)},
                   {"group", txt(p.group)},
                   {"comname", txt(g->comname)},
                   {"familycd", txt(familyCode(g->famno))}});
  }
}

}  // namespace data::demo
