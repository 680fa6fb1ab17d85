// The demo's master database: a small reference database of the same
// layout, in a folder of the program folder, with some plants the demo
// garden has (one of the same colour, one of another, one whose colour the
// garden left blank) and some genera and families it has not. Its codes
// are its own: the same family or genus has another number here than in
// the garden. Registered in `DBlist` as the main master, on the drive and
// volume serial of the folder it is put in.
#include <string>
#include <vector>

#include "data/demo/parts.h"
#include "data/demo/values.h"
#include "data/layouts/layouts.h"
#include "port/volumes.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"

namespace data::demo {

namespace fs = std::filesystem;

namespace {

std::string familyCode(double famno) { return "I" + xbase::xbaseStr(famno, 3, 0); }

struct Genus {
  double code;
  const char* name;
  double famno;
  const char* comname;
  std::vector<const char*> species;  // codes 2, 3, ... (1 is N/A)
};

const char* const kFamilies[] = {"Ranunculaceae", "Sapindaceae", "Hydrangeaceae", "Rosaceae",
                                 "Paeoniaceae",   "Lamiaceae",   "Theaceae"};

const std::vector<Genus>& genera() {
  static const std::vector<Genus> g = {
      {1, "Clematis", 1, "Virgin's bower", {"montana"}},
      {2, "Rosa", 4, "Rose", {"rugosa"}},
      {3, "Acer", 2, "Maple", {"griseum", "palmatum"}},
      {4, "Hydrangea", 3, "Hydrangea", {"serrata", "macrophylla"}},
      {5, "Paeonia", 5, "Peony", {"lactiflora"}},
      {6, "Lavandula", 6, "Lavender", {"angustifolia", "stoechas"}},
      {7, "Camellia", 7, "Camellia", {"japonica"}},
      {8, "Potentilla", 4, "Cinquefoil", {"fruticosa"}},
  };
  return g;
}

struct Plant {
  double genuscd;
  const char* species;
  const char* sspcode;
  const char* subspecies;
  const char* cultivar;
  const char* colour;
  const char* group;
  double height;  // cm
};

const std::vector<Plant>& plants() {
  static const std::vector<Plant> p = {
      {1, "", "", "", "Lasurstern", "Lavender-blue", "CLIMBER", 250},
      {3, "griseum", "", "", "", "Cinnamon bark", "TREE", 800},
      {2, "", "", "", "Albertine", "Salmon pink", "CLIMBER", 450},
      {5, "lactiflora", "", "", "Sarah Bernhardt", "Apple-blossom pink", "PERENNIAL", 90},
      {6, "angustifolia", "", "", "Hidcote", "Deep violet", "SHRUB", 50},
      {7, "japonica", "", "", "Debutante", "Light pink", "SHRUB", 300},
      {8, "fruticosa", "", "", "Abbotswood", "White", "SHRUB", 75},
      {4, "serrata", "", "", "Bluebird", "Blue", "SHRUB", 120},
      {1, "", "", "", "Rebecca", "Red", "CLIMBER", 250},
      {6, "stoechas", "V", "pedunculata", "", "Purple", "SHRUB", 60},
  };
  return p;
}

}  // namespace

void fillMaster(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* name : {"plants", "gendata", "specdata", "ssptypes", "families", "plantgrp"})
    createTable(folder, *findLayout(name));
  xbase::DataSession s;
  xbase::WorkArea& families = s.use(folder, "families");
  double famno = 0;
  for (const char* f : kFamilies) {
    ++famno;
    families.append({{"familycd", txt(familyCode(famno))}, {"family", txt(f)},
                                      {"famno", num(famno)}, {"ucode", txt("I")}});
  }
  xbase::WorkArea& groups = s.use(folder, "plantgrp");
  for (const auto& g : std::vector<std::vector<const char*>>{
           {"CLIMBER", "Climbers"}, {"SHRUB", "Shrubs"}, {"TREE", "Trees"}, {"PERENNIAL", "Perennials"}})
    groups.append({{"group", txt(g[0])}, {"groupname", txt(g[1])}});
  xbase::WorkArea& types = s.use(folder, "ssptypes");
  for (const auto& t : std::vector<std::pair<const char*, const char*>>{
           {"S", "subsp"}, {"V", "var"}, {"F", "f"}, {"T", "Trade designation"}, {"G", "Group"}})
    types.append({{"sspcode", txt(t.first)}, {"ssptype", txt(t.second)},
                                      {"partofname", yes(*t.first != 'T' && *t.first != 'G')},
                                      {"addadot", yes(*t.first != 'T' && *t.first != 'G')}});

  xbase::WorkArea& gen = s.use(folder, "gendata");
  xbase::WorkArea& sp = s.use(folder, "specdata");
  for (const Genus& g : genera()) {
    gen.append({{"genuscd", num(g.code)}, {"genus", txt(g.name)}, {"comname", txt(g.comname)},
                {"familycd", txt(familyCode(g.famno))},
                {"genusrem", txt(std::string("From the master database: ") + g.name + ".")}});
    sp.append({{"genuscd", num(g.code)}, {"speciescd", num(1)}, {"species", txt("N/A")}});
    double code = 1;
    for (const char* name : g.species)
      // The species' own sizes, which a plant's may differ from.
      sp.append({{"genuscd", num(g.code)}, {"speciescd", num(++code)}, {"species", txt(name)},
                 {"height1", num(100)}, {"height2", num(150)}, {"heightuom", txt("cm")}});
  }

  xbase::WorkArea& pl = s.use(folder, "plants");
  double plantno = 0;
  for (const Plant& p : plants()) {
    const Genus& g = genera()[static_cast<size_t>(p.genuscd) - 1];
    double speciescd = 1;
    for (size_t i = 0; i < g.species.size(); ++i)
      if (std::string(g.species[i]) == p.species) speciescd = static_cast<double>(i) + 2;
    pl.append({{"plantno", num(++plantno)},     {"genuscd", num(p.genuscd)},      {"speciescd", num(speciescd)},
               {"genus", txt(g.name)},         {"species", txt(p.species)},      {"sspcode", txt(p.sspcode)},
               {"subspecies", txt(p.subspecies)}, {"cultivar", txt(p.cultivar)}, {"colour", txt(p.colour)},
               {"group", txt(p.group)},        {"comname", txt(g.comname)},      {"familycd", txt(familyCode(g.famno))},
               {"height1", num(p.height)},     {"height2", num(p.height)},       {"heightuom", txt("cm")}});
  }
}

void registerMaster(xbase::DataSession& s, const fs::path& placedAt) {
  port::Volumes& volumes = port::volumes();
  std::string folder = placedAt.string();
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  port::DrivePart where = port::splitDrive(volumes, folder);
  std::optional<uint32_t> serial;
  if (where.letter) serial = volumes.volumeSerial(std::string{where.letter, ':', '\\'});
  // A folder on no drive of this computer cannot be registered by its disk.
  if (!serial) return;
  s.area("DBlist").append({{"vserialno", txt(port::serialText(*serial))},
                           {"odrvletter", txt(std::string(1, where.letter))},
                           {"shortname", txt("Demo master database")},
                           {"folderpath", txt(where.rest)},
                           {"masterdb", yes(true)},
                           {"mainmaster", yes(true)}});
}

}  // namespace data::demo
