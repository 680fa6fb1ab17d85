// A program reading the garden while plants are copied from the master
// never sees half a plant: with the header locks of the four tables held,
// a family, genus or species of a copied plant is there together with the
// plant, or none of them is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/v6common/master/addfrommaster.h"
#include "common/v6common/master/master.h"
#include "data/layouts/layouts.h"
#include "session/store.h"
#include "support/garden.h"
#include "support/fork.h"
#include "ui/scriptedprompter.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace {

namespace fs = std::filesystem;
using xbase::Value;

// Fills a master folder with plants, then copies them one by one into a garden while a child
// process keeps checking that garden's tables. Beside the tables the two processes share two small
// files: "done", by which the writer ends the reader's loop, and "looks", by which the reader
// hands back its count. A half plant makes the child throw, which the parent learns from reap.
constexpr int kPlants = 120;

std::string genusName(int i) { return "Testgenus" + std::to_string(i); }
std::string familyName(int i) { return "Testaceae" + std::to_string(i); }

// A master of kPlants plants, each of a genus and family of its own.
void makeMaster(const fs::path& folder) {
  fs::create_directories(folder);
  for (const v6common::MasterTable& t : v6common::kMasterTables) data::createTable(folder, *data::findLayout(t.file));
  xbase::DataSession s;
  xbase::WorkArea& fam = s.use(folder, "families");
  xbase::WorkArea& gen = s.use(folder, "gendata");
  xbase::WorkArea& sp = s.use(folder, "specdata");
  xbase::WorkArea& pl = s.use(folder, "plants");
  for (int i = 1; i <= kPlants; ++i) {
    // For i = 7 this is "I  7", the number padded to three places. halfPlants builds the garden's
    // family codes from ucode and famno in the same format.
    const std::string code = "I" + xbase::xbaseStr(i, 3, 0);
    fam.append({{"familycd", Value::text(code)}, {"family", Value::text(familyName(i))}, {"famno", Value::number(i)},
                {"ucode", Value::text("I")}});
    gen.append({{"genuscd", Value::number(i)}, {"genus", Value::text(genusName(i))}, {"familycd", Value::text(code)},
                {"genusrem", Value::text(std::string(400, 'n'))}});
    sp.append({{"genuscd", Value::number(i)}, {"speciescd", Value::number(2)}, {"species", Value::text("vulgaris")}});
    pl.append({{"plantno", Value::number(i)}, {"genuscd", Value::number(i)}, {"speciescd", Value::number(2)},
               {"genus", Value::text(genusName(i))}, {"species", Value::text("vulgaris")},
               {"cultivar", Value::text("Test")}, {"familycd", Value::text(code)}});
  }
}

// One look at the four tables under their header locks; a message for
// everything that is there without the rest of its plant.
std::string halfPlants(xbase::DataSession& s) {
  // Locks are taken in this order and released in reverse. All four stay held until the last table
  // is read, since a copy landing between two reads would look like a half plant.
  const char* order[] = {"families", "gendata", "specdata", "plants"};
  for (const char* t : order)
    if (!s.area(t).table().lockHeader(20000)) return std::string("no header lock on ") + t;
  auto trimmed = [](const xbase::WorkArea& wa, const char* f) { return std::string(xbase::trim(wa.get(f).str())); };
  std::map<std::string, std::string> familyCodes;  // name -> code
  std::map<double, std::string> genera;             // code -> name
  std::set<std::pair<double, double>> species;
  // Each plant here has a genus of its own, so the genus name identifies it. The codes can't serve
  // for that, as the garden may number its genera otherwise than the master.
  std::map<std::string, std::tuple<double, double, std::string>> plants;  // genus -> codes, family
  xbase::WorkArea& f = s.area("families");
  for (f.goTop(); !f.eof(); f.skip())
    familyCodes[trimmed(f, "family")] = trimmed(f, "ucode") + xbase::xbaseStr(f.get("famno").num(), 3, 0);
  ::usleep(500);
  xbase::WorkArea& g = s.area("gendata");
  for (g.goTop(); !g.eof(); g.skip()) genera[g.get("genuscd").num()] = trimmed(g, "genus");
  ::usleep(500);
  xbase::WorkArea& sp = s.area("specdata");
  for (sp.goTop(); !sp.eof(); sp.skip()) species.insert({sp.get("genuscd").num(), sp.get("speciescd").num()});
  ::usleep(500);
  xbase::WorkArea& p = s.area("plants");
  for (p.goTop(); !p.eof(); p.skip())
    plants[trimmed(p, "genus")] = {p.get("genuscd").num(), p.get("speciescd").num(), trimmed(p, "familycd")};
  for (auto it = std::rbegin(order); it != std::rend(order); ++it) s.area(*it).table().unlockHeader();

  std::ostringstream bad;
  std::set<std::string> generaNamed;
  for (const auto& [code, name] : genera) generaNamed.insert(name);
  for (int i = 1; i <= kPlants; ++i) {
    const bool plant = plants.count(genusName(i)) > 0;
    // The count is 0 or 1, so comparing it with the bool catches both cases: a family without its
    // plant and a plant without its family.
    if (familyCodes.count(familyName(i)) != plant) bad << familyName(i) << (plant ? " missing; " : " without its plant; ");
    if (generaNamed.count(genusName(i)) != plant) bad << genusName(i) << (plant ? " missing; " : " without its plant; ");
    if (!plant) continue;
    const auto& [genuscd, speciescd, familycd] = plants[genusName(i)];
    if (!species.count({genuscd, speciescd})) bad << "species of " << genusName(i) << " missing; ";
    // A missing family gives an empty string here, so it is reported a second time if the plant
    // carries a code.
    if (familyCodes[familyName(i)] != familycd) bad << "family code of " << genusName(i) << "; ";
  }
  return bad.str();
}

TEST(AddFromMasterConcurrency, AReaderNeverSeesHalfAPlant) {
  testsupport::Garden garden;
  testsupport::TempDir masterDir("concmaster");
  makeMaster(masterDir.path());
  const fs::path done = garden.root() / "done";

  pid_t reader = testsupport::spawn([&] {
    xbase::DataSession s;
    s.setDeletedHidden(true);
    for (const char* t : {"families", "gendata", "specdata", "plants"}) s.use(garden.dataDir(), t);
    int looks = 0;
    // An orphaned child gets another parent id. If an assertion ends the test before "done" is
    // written, the reader still stops once the test process is gone.
    const pid_t parent = ::getppid();
    // Until the copies are done, and once more after; not past the test.
    for (bool last = false;; ++looks) {
      // Decided before the look, so that the final look starts after the last copy has finished.
      last = fs::exists(done) || ::getppid() != parent;
      std::string bad = halfPlants(s);
      if (!bad.empty()) throw std::runtime_error("look " + std::to_string(looks) + ": " + bad);
      if (last) break;
      ::usleep(2000);  // a reader that never lets go would starve the writer
    }
    // The break skips the increment, so the final look is not counted: a reader that first looked
    // after the copying writes 0, and the check for at least 1 fails.
    std::ofstream(garden.root() / "looks") << looks;
  });

  session::Store vars;
  vars.set("fipath", garden.dataDir().string() + "/");
  xbase::DataSession data;
  data.setDeletedHidden(true);
  for (const char* t : {"families", "gendata", "specdata", "plants"}) data.use(garden.dataDir(), t);
  v6common::openMasterTables(vars, data, masterDir.path());
  ui::ScriptedPrompter prompter;
  xbase::WorkArea& m = data.area("mplants");
  m.setOrder("plantno");
  for (int i = 1; i <= kPlants; ++i) {
    // addFromMaster expects mplants to stand on the plant's record, so the seek comes first.
    ASSERT_TRUE(m.seek(Value::number(i), true));
    v6common::NuPlant r = v6common::addFromMaster(vars, data, prompter, i, false);
    ASSERT_EQ(r.myormaster, "MY") << i;
  }
  std::ofstream(done) << "done";
  // The child must be waited for before "looks" is opened, as it writes that file last.
  EXPECT_EQ(testsupport::reap(reader), 0) << "the reader saw half a plant (see its message above)";
  EXPECT_EQ(data.area("plants").recCount(), static_cast<uint32_t>(kPlants));
  std::ifstream looks(garden.root() / "looks");
  int n = 0;
  looks >> n;
  EXPECT_GE(n, 1);
  std::printf("the reader looked %d times while %d plants were copied\n", n, kPlants);
}

}  // namespace
