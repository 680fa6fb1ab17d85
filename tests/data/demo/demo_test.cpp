// The demo installation: its content keeps the classification's invariants,
// every help call code has its texts, and every table is sound, also to an
// independent reader of the indexes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "data/classification/classification.h"
#include "data/demo/demo.h"
#include "data/layouts/layouts.h"
#include "support/command.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::Ran;
using testsupport::run;
using xbase::Value;

namespace {

class Demo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() / ("kr619-demo-" + std::to_string(::getpid())));
    fs::remove_all(*root_);
    folders_ = new data::DemoFolders(data::makeDemo(*root_));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete folders_;
    delete root_;
  }
  void SetUp() override { s.setDeletedHidden(true); }
  xbase::WorkArea& data(const char* name) { return s.use(folders_->data, name); }
  xbase::WorkArea& program(const char* name) { return s.use(folders_->program, name); }

  static fs::path* root_;
  static data::DemoFolders* folders_;
  xbase::DataSession s;
};

fs::path* Demo::root_ = nullptr;
data::DemoFolders* Demo::folders_ = nullptr;

TEST_F(Demo, EveryNodeHasOneLiveCompanionAndAllThreeLevelsAreUsed) {
  xbase::WorkArea& stru = data("genstru");
  xbase::WorkArea& sp = data("specdata");
  std::map<std::pair<double, double>, double> parentOf;  // (genus, node) -> parent
  for (stru.goTop(); !stru.eof(); stru.skip())
    parentOf[{stru.get("genuscd").num(), stru.get("soncd").num()}] = stru.get("dadcd").num();
  ASSERT_FALSE(parentOf.empty());

  std::set<int> levels;
  int notesWithAddress = 0;
  for (const auto& [key, dad] : parentOf) {
    auto [genus, node] = key;
    // The parent chain reaches the top within three levels.
    int level = 1;
    for (double d = dad; d != 0 && level <= 3; d = parentOf.at({genus, d})) {
      ASSERT_TRUE(parentOf.count({genus, d})) << "node " << node << " of genus " << genus << " has no parent " << d;
      ++level;
    }
    EXPECT_LE(level, 3);
    levels.insert(level);

    int live = 0;
    sp.setOrder("gcxsc");
    sp.seek(Value::text(xbase::xbaseStr(genus) + xbase::xbaseStr(node)));
    for (; !sp.eof() && sp.get("genuscd").num() == genus && sp.get("speciescd").num() == node; sp.skip()) ++live;
    EXPECT_EQ(live, 1) << "genus " << genus << " node " << node;
    ASSERT_TRUE(data::findCompanion(s, genus, node));
    if (sp.get("spknowledg").str().find("https://") != std::string::npos) ++notesWithAddress;
  }
  EXPECT_EQ(levels, (std::set<int>{1, 2, 3}));
  EXPECT_GE(notesWithAddress, 2);
}

TEST_F(Demo, GeneraPlantsAndReferencesAreThere) {
  s.use(folders_->data, "genstru");
  s.use(folders_->data, "specdata");
  xbase::WorkArea& gen = data("gendata");
  int hybrids = 0, withHierarchy = 0, without = 0;
  for (gen.goTop(); !gen.eof(); gen.skip()) {
    if (gen.get("hybridG").str() == "x ") ++hybrids;
    (data::genusHasHierarchy(s, gen.get("genuscd").num()) ? withHierarchy : without)++;
  }
  EXPECT_GE(hybrids, 1);
  EXPECT_GE(withHierarchy, 3);
  EXPECT_GE(without, 1);

  // Every plant filed under a node is filed under a live node of its genus.
  xbase::WorkArea& plants = data("plants");
  int filed = 0;
  for (plants.goTop(); !plants.eof(); plants.skip()) {
    double div = plants.get("divcd").num();
    if (div == 0) continue;
    ++filed;
    EXPECT_TRUE(data::findNode(s, plants.get("genuscd").num(), div)) << plants.get("cultivar").str();
  }
  EXPECT_GE(filed, 5);

  EXPECT_GE(data("artsourc").recCount(), 3u);
  EXPECT_GE(data("gardener").recCount(), 2u);
  EXPECT_GE(data("gnareas").recCount(), 2u);
  xbase::WorkArea& cfg = data("grconfig");
  int mains = 0;
  for (cfg.goTop(); !cfg.eof(); cfg.skip()) mains += cfg.get("main").boolean();
  EXPECT_EQ(mains, 1);

  xbase::WorkArea& log = program("proglog");
  log.setOrder("progname");
  ASSERT_TRUE(log.seek(Value::text("KR619")));
  EXPECT_EQ(log.get("fversion").num(), 6);
  EXPECT_EQ(log.get("okversion").num(), 6);
}

TEST_F(Demo, EveryHelpCallCodeHasItsTextInBothLanguages) {
  const char* codes[] = {"KR019S0101", "KR019S0201", "KR019S0202", "KR019S0203", "KR100S0901", "KR100S0902",
                         "KR100S0903", "KR100S0904", "KR100S0905", "KR007S1102", "KR007S1103", "KR007S1104",
                         "KR007S1105", "KR007S1106", "KR007S1107", "KR007S1108", "KR007S1109", "KR007S1110",
                         "KR007S1111", "KR100S6802"};
  xbase::WorkArea& msg = program("messages");
  msg.setOrder("callcode");
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(msg.seek(Value::text(code), true));
    EXPECT_FALSE(xbase::trim(msg.get("mesage").str()).empty());
    EXPECT_FALSE(xbase::trim(msg.get("omesage").str()).empty());
    EXPECT_NE(msg.get("mesage").str(), msg.get("omesage").str());
    EXPECT_EQ(msg.get("altlangno").num(), data::kDemoLanguageNo);
  }
  // The second language the texts are written in is a known language.
  xbase::WorkArea& lang = program("language");
  lang.setOrder("altlangno");
  ASSERT_TRUE(lang.seek(Value::number(data::kDemoLanguageNo)));
  EXPECT_FALSE(xbase::trim(lang.get("pendingmsg").str()).empty());
  // The user guide code of the same table is a page link, not a help text.
  xbase::WorkArea& links = program("UGlinks");
  links.setOrder("callcode");
  EXPECT_TRUE(links.seek(Value::text("UG100S6801"), true));
}

TEST_F(Demo, EveryTableIsSound) {
  int tables = 0;
  for (const fs::path& folder : {folders_->program, folders_->data})
    for (const auto& e : fs::directory_iterator(folder)) {
      if (e.path().extension() != ".dbf") continue;
      ++tables;
      Ran r = run(std::string(XBASE_TOOL) + " check " + quote(e.path()));
      EXPECT_EQ(r.status, 0) << e.path() << "\n" << r.out;
    }
  // Beside the layouts' tables, the garden's dbflog, parametr and SEBITS,
  // which tell the release level of its data.
  EXPECT_EQ(tables, static_cast<int>(data::tableLayouts().size()) + 3);
}

// Perl's XBase reads the tags itself; its keys must be those of the records.
TEST_F(Demo, AnIndependentReaderFindsTheKeysOfTheRecords) {
  fs::path script = *root_ / "keys.pl";
  std::ofstream(script) << "use strict; use warnings; use XBase::Index;\n"
                           "my ($cdx, $tag) = @ARGV;\n"
                           "my $idx = XBase::Index->new($cdx, 'tag' => $tag, 'type' => 'C') or die XBase::Index->errstr;\n"
                           "$idx->prepare_select;\n"
                           "while (my ($key, $recno) = $idx->fetch) { print \"$recno\\t$key\\n\"; }\n";
  struct Case {
    const char* table;
    const char* tag;
    const char* first;
    const char* second;
  };
  for (const Case& c : {Case{"specdata", "GCXSC", "genuscd", "speciescd"}, Case{"genstru", "GCXDADXSEQ", "genuscd", ""},
                        Case{"plants", "GCXSC", "genuscd", "speciescd"}}) {
    SCOPED_TRACE(c.table);
    Ran r = run("/usr/bin/perl " + quote(script) + " " + quote(folders_->data / (std::string(c.table) + ".cdx")) +
                " " + c.tag);
    ASSERT_EQ(r.status, 0) << r.out;
    xbase::WorkArea& wa = data(c.table);
    std::istringstream in(r.out);
    std::string prev;
    unsigned count = 0;
    for (std::string line; std::getline(in, line); ++count) {
      uint32_t recno = static_cast<uint32_t>(std::stoul(line.substr(0, line.find('\t'))));
      std::string key = line.substr(line.find('\t') + 1);
      EXPECT_LE(prev, key) << "keys out of order";
      prev = key;
      wa.go(recno);
      std::string want = xbase::xbaseStr(wa.get(c.first).num());
      if (*c.second) want += xbase::xbaseStr(wa.get(c.second).num());
      else want += xbase::xbaseStr(wa.get("dadcd").num()) + xbase::xbaseStr(wa.get("seq").num());
      EXPECT_EQ(std::string(xbase::trimRight(key)), want) << "record " << recno;
    }
    EXPECT_EQ(count, wa.recCount());
  }
}

TEST_F(Demo, IsNeverWrittenOverExistingTables) {
  uint32_t before = data("genstru").recCount();
  s.closeAll();
  EXPECT_THROW(data::makeDemo(*root_), std::runtime_error);
  EXPECT_EQ(data("genstru").recCount(), before);
}

}  // namespace
