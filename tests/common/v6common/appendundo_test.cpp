// Tables put back byte for byte after rows were appended: records, memo
// blocks and index pages (splits too), the header's count and date, and
// no date stamped when the table closes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "common/v6common/master/appendundo.h"
#include "support/garden.h"
#include "xbase/datasession.h"

namespace {

namespace fs = std::filesystem;
using xbase::Value;

std::map<std::string, std::string> files(const fs::path& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    all[e.path().filename().string()] = bytes.str();
  }
  return all;
}

TEST(AppendUndo, TablesGoBackByteForByte) {
  testsupport::Garden g;
  for (int i = 1; i <= 5; ++i) g.genus(i, "Genus " + std::to_string(i));
  g.species(1, 1, "");
  // An old date, which a table changed and closed would lose.
  for (const char* t : {"gendata.dbf", "specdata.dbf"}) {
    std::fstream f(g.dataDir() / t, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(1);
    f.write("\x65\x02\x03", 3);  // 2001-02-03
  }
  const auto before = files(g.dataDir());
  {
    xbase::DataSession s;
    xbase::WorkArea& genera = s.use(g.dataDir(), "gendata");
    xbase::WorkArea& species = s.use(g.dataDir(), "specdata");
    genera.setOrder("genus");
    genera.goTop();
    const uint32_t stood = genera.recno();
    ASSERT_TRUE(genera.table().lockHeader() && genera.table().lockFile());
    ASSERT_TRUE(species.table().lockHeader() && species.table().lockFile());
    v6common::AppendUndo undo;
    undo.keep(genera);
    undo.keep(species);
    // Enough rows to split index pages and grow every file.
    for (int i = 6; i < 400; ++i) {
      genera.append({{"genuscd", Value::number(i)}, {"genus", Value::text("Added " + std::to_string(i))},
                     {"genusrem", Value::text(std::string(300, 'n'))}});
      species.append({{"genuscd", Value::number(i)}, {"speciescd", Value::number(1)}});
    }
    ASSERT_NE(files(g.dataDir()), before);
    undo.restore();
    EXPECT_EQ(genera.recCount(), 5u);
    EXPECT_EQ(genera.recno(), stood);
    // The tables read as before through their indexes.
    EXPECT_FALSE(genera.seek(Value::text("ADDED"), false));
    genera.setOrder("genuscd");
    EXPECT_TRUE(genera.seek(Value::number(5), true));
    EXPECT_FALSE(genera.seek(Value::number(6), true));
    species.table().unlockFile();
    species.table().unlockHeader();
    genera.table().unlockFile();
    genera.table().unlockHeader();
  }
  const auto after = files(g.dataDir());
  for (const auto& [name, bytes] : before) EXPECT_TRUE(after.at(name) == bytes) << name;
  EXPECT_EQ(after.size(), before.size());
}

}  // namespace
