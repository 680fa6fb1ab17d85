// The table layouts: a new installation gets every table, indexed and sound;
// existing tables are never touched; the classification layouts are those of
// the databases already in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/layouts/layouts.h"
#include "support/command.h"
#include "support/tempdir.h"
#include "xbase/cdx.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::Ran;
using testsupport::run;
using testsupport::TempDir;
using data::FolderKind;
using data::TableLayout;

namespace {

std::vector<const TableLayout*> layoutsOf(FolderKind kind) {
  std::vector<const TableLayout*> v;
  for (const TableLayout& t : data::tableLayouts())
    if (t.kind == kind) v.push_back(&t);
  return v;
}

// NAME:TYPE:WIDTH:DECIMALS for every field, as a reader reports them.
std::string fieldLine(const std::vector<xbase::FieldSpec>& fields) {
  std::string s;
  for (const auto& f : fields)
    s += " " + xbase::upper(f.name) + ":" + f.type + ":" + std::to_string(f.width) + ":" + std::to_string(f.decimals);
  return s;
}

class NewInstallation : public ::testing::TestWithParam<FolderKind> {};

TEST_P(NewInstallation, GetsEveryTableIndexedAndSound) {
  TempDir dir{"layouts", false};
  std::vector<std::string> made = data::ensureTables(dir.path(), GetParam());
  std::vector<std::string> expected;
  for (const TableLayout* t : layoutsOf(GetParam())) expected.push_back(t->name);
  EXPECT_EQ(made, expected);

  xbase::DataSession s;
  for (const TableLayout* t : layoutsOf(GetParam())) {
    SCOPED_TRACE(t->name);
    fs::path dbf = dir.path() / (t->name + ".dbf");
    ASSERT_TRUE(fs::exists(dbf));
    Ran check = run(std::string(XBASE_TOOL) + " check " + quote(dbf));
    EXPECT_EQ(check.status, 0) << check.out;
    if (!t->tags.empty()) {
      EXPECT_NE(check.out.find("ok: " + std::to_string(t->tags.size()) + " tags sound"), std::string::npos)
          << check.out;
    }

    xbase::WorkArea& wa = s.use(dir.path(), t->name);
    ASSERT_EQ(wa.fields().size(), t->fields.size());
    for (size_t i = 0; i < t->fields.size(); ++i) {
      const xbase::FieldDef& f = wa.fields()[i];
      EXPECT_EQ(f.name, xbase::upper(t->fields[i].name));
      EXPECT_EQ(f.type, t->fields[i].type);
      EXPECT_EQ(f.width, t->fields[i].width) << f.name;
      EXPECT_EQ(f.decimals, t->fields[i].decimals) << f.name;
    }
    ASSERT_EQ(wa.index() != nullptr, !t->tags.empty());
    for (const data::TagSpec& tag : t->tags) {
      int n = wa.index()->findTag(tag.name);
      ASSERT_GE(n, 0) << tag.name;
      EXPECT_EQ(wa.index()->tagInfo(n).expression, tag.expression);
      EXPECT_TRUE(wa.index()->tagInfo(n).writable) << tag.name << ": " << wa.index()->tagInfo(n).whyReadOnly;
    }
    EXPECT_EQ(wa.recCount(), t->seed.size());
    s.close(t->name);
  }
}

TEST_P(NewInstallation, AnIndependentReaderSeesTheSameFields) {
  TempDir dir{"layouts", false};
  data::ensureTables(dir.path(), GetParam());
  fs::path script = dir.path() / "fields.py";
  std::ofstream(script) << "import sys, glob, os\n"
                           "from dbfread import DBF\n"
                           "for p in sorted(glob.glob(os.path.join(sys.argv[1], '*.dbf'))):\n"
                           "    d = DBF(p, load=False, ignore_missing_memofile=True)\n"
                           "    print(os.path.basename(p)[:-4] + ''.join(' %s:%s:%d:%d' % (f.name, f.type, f.length, "
                           "f.decimal_count) for f in d.fields))\n";
  Ran r = run("/usr/bin/python3 " + quote(script) + " " + quote(dir.path()));
  ASSERT_EQ(r.status, 0) << r.out;
  std::map<std::string, std::string> seen;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) seen[line.substr(0, line.find(' '))] = line.substr(line.find(' '));
  for (const TableLayout* t : layoutsOf(GetParam())) EXPECT_EQ(seen[t->name], fieldLine(t->fields)) << t->name;
}

INSTANTIATE_TEST_SUITE_P(Folders, NewInstallation, ::testing::Values(FolderKind::Program, FolderKind::Data),
                         [](const auto& info) { return info.param == FolderKind::Program ? "Program" : "Data"; });

TEST(Layouts, SeedRowsOfANewInstallation) {
  TempDir dir{"layouts", false};
  data::ensureTables(dir.path(), FolderKind::Program);
  xbase::DataSession s;
  xbase::WorkArea& log = s.use(dir.path(), "proglog");
  log.setOrder("progname");
  ASSERT_TRUE(log.seek(xbase::Value::text("KR619")));
  EXPECT_EQ(log.get("fversion").num(), 6);
  EXPECT_EQ(log.get("okversion").num(), 6);
  xbase::WorkArea& nodes = s.use(dir.path(), "nodefile");
  nodes.setOrder("key");
  ASSERT_TRUE(nodes.seek(xbase::Value::text("4_")));
  EXPECT_EQ(xbase::trimRight(nodes.get("text").str()), "Transaction analyser");
  EXPECT_EQ(xbase::trimRight(nodes.get("parent").str()), "1_");
  EXPECT_EQ(xbase::trimRight(nodes.get("progname").str()), "CF408");
  EXPECT_EQ(nodes.keyCount(), 5u);
}

TEST(Layouts, ExistingTablesAreNeverTouched) {
  TempDir dir{"layouts", false};
  data::ensureTables(dir.path(), FolderKind::Data);
  {
    xbase::DataSession s;
    s.use(dir.path(), "genstru").append({{"genuscd", xbase::Value::number(3)}, {"soncd", xbase::Value::number(2)}});
  }
  fs::remove(dir.path() / "gendata.dbf");
  fs::remove(dir.path() / "gendata.cdx");
  fs::remove(dir.path() / "gendata.fpt");
  // A table whose file name on disk is in capitals counts as present.
  for (const char* ext : {".dbf", ".cdx", ".fpt"})
    fs::rename(dir.path() / (std::string("specdata") + ext), dir.path() / (std::string("SPECDATA") + xbase::upper(ext)));

  EXPECT_EQ(data::ensureTables(dir.path(), FolderKind::Data), std::vector<std::string>{"gendata"});
  EXPECT_FALSE(data::createTable(dir.path(), *data::findLayout("genstru")));
  EXPECT_FALSE(fs::exists(dir.path() / "specdata.dbf"));
  xbase::DataSession s;
  xbase::WorkArea& stru = s.use(dir.path(), "genstru");
  ASSERT_EQ(stru.recCount(), 1u);
  EXPECT_EQ(stru.get("genuscd").num(), 3);
}

TEST(Layouts, AFailedCreationLeavesNoFilesBehind) {
  TempDir dir{"layouts", false};
  fs::create_directories(dir.path());
  TableLayout bad = *data::findLayout("genstru");
  bad.name = "badtags";
  bad.tags.push_back(data::layout::tag("broken", "Str( nosuchfield, 10 )"));
  EXPECT_ANY_THROW(data::createTable(dir.path(), bad));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The fixtures were written by another engine on a garden database in use:
// our layouts must carry their fields at the same places, with the same
// types and widths, and their tags with the same expressions.
TEST(Layouts, ClassificationTablesMatchTheDatabasesInUse) {
  for (const char* name : {"genstru", "specdata", "gendata", "plants", "artsourc"}) {
    SCOPED_TRACE(name);
    fs::path dir = fs::path(FIXTURES_DIR) / "foreign";
    auto table = xbase::Table::open(dir / (std::string(name) + ".dbf"), {false, true});
    auto index = xbase::StructuralIndex::open(dir / (std::string(name) + ".cdx"), *table);
    const TableLayout* ours = data::findLayout(name);
    ASSERT_NE(ours, nullptr);
    ASSERT_LE(table->fields().size(), ours->fields.size());
    for (size_t i = 0; i < table->fields().size(); ++i) {
      const xbase::FieldDef& theirs = table->fields()[i];
      EXPECT_EQ(xbase::upper(ours->fields[i].name), theirs.name);
      EXPECT_EQ(ours->fields[i].type, theirs.type) << theirs.name;
      // A memo field's width is that of the table type's memo pointer.
      if (!theirs.isMemo()) {
        EXPECT_EQ(ours->fields[i].width, theirs.width) << theirs.name;
      }
      EXPECT_EQ(ours->fields[i].decimals, theirs.decimals) << theirs.name;
    }
    for (int t = 0; t < index->tagCount(); ++t) {
      const xbase::TagInfo& theirs = index->tagInfo(t);
      const data::TagSpec* mine = nullptr;
      for (const data::TagSpec& tag : ours->tags)
        if (xbase::iequals(tag.name, theirs.name)) mine = &tag;
      ASSERT_NE(mine, nullptr) << theirs.name;
      // Our plants carry the subspecies, and their name key with it.
      if (std::string(name) == "plants" && theirs.name == "NAME")
        EXPECT_EQ(mine->expression, "Upper( genus + species + subspecies + cultivar )");
      else
        EXPECT_EQ(mine->expression, theirs.expression) << theirs.name;
    }
  }
}

}  // namespace
