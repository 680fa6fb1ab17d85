// kr619 as a process on the demo: a division's notes written in the notes
// editor opened from the edit dialog, then read back from the garden
// database by the engine and by python-dbf.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/classification/classification.h"
#include "support/command.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::Ran;

namespace {

bool has(const std::string& out, const std::string& what) { return out.find(what) != std::string::npos; }

// The code of the division `desc` of genus `genuscd`.
double nodeCode(xbase::DataSession& s, double genuscd, const std::string& desc) {
  xbase::WorkArea& stru = s.area("genstru");
  for (stru.goTop(); !stru.eof(); stru.skip())
    if (stru.get("genuscd").num() == genuscd && std::string(xbase::trimRight(stru.get("divdesc").str())) == desc)
      return stru.get("soncd").num();
  return -1;
}

// A demo of its own, and kr619 run on it by a script.
struct Demo {
  testsupport::TempDir root{"notesproc"};
  fs::path data = root.path() / "data", program = root.path() / "program";
  Demo() {
    fs::create_directories(root.path() / "tmp");
    fs::create_directories(root.path() / "runtime");
    fs::permissions(root.path() / "runtime", fs::perms::owner_all);
    Ran made = testsupport::runShell(std::string(KR619_BIN) + " --make-demo " + quote(root.path()));
    EXPECT_EQ(made.status, 0) << made.out;
  }
  Ran run(const fs::path& script, const std::string& env = "") const {
    return testsupport::runShell("env TMPDIR=" + quote(root.path() / "tmp") + " XDG_RUNTIME_DIR=" +
                                 quote(root.path() / "runtime") + " QT_QPA_PLATFORM=offscreen " + env + " " +
                                 KR619_BIN + " --data " + quote(data) + " --program " + quote(program) +
                                 " --script " + quote(script));
  }
};

const char* const kToTheEditor =
    "select GENSindx 2\n"  // Clematis
    "doubleclick GENSindx\n"
    "select divsindx 1\n"  // Early Large-flowered
    "doubleclick divsindx\n"
    "click EDITdivNotes\n";

}  // namespace

TEST(NotesProcess, ANoteTypedInTheEditorIsStoredInTheDivisionsSpeciesRow) {
  Demo demo;
  const fs::path &data = demo.data, &root = demo.root.path();

  const std::string typed = "Typed in the editor: see [005].";
  fs::path script = root / "script.txt";
  std::ofstream(script) << kToTheEditor << "key INFO Home\n"
                           "type INFO " << typed << "\n"
                           "click CHANGE\n"
                           "click cmdClose\n"
                           "click cmdClose\n"
                           "click QUIT\n";
  Ran r = demo.run(script);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "not available")) << r.out;
  EXPECT_FALSE(has(r.out, "BOX ")) << r.out;  // nothing asked, nothing refused

  double code = 0;
  std::string stored;
  {
    xbase::DataSession s;
    s.setDeletedHidden(true);
    s.use(data, "genstru");
    xbase::WorkArea& sp = s.use(data, "specdata");
    code = nodeCode(s, 1, "Early Large-flowered");
    ASSERT_GT(code, 0);
    ASSERT_TRUE(data::findCompanion(s, 1, code));
    stored = sp.get("spknowledg").str();
  }
  // Typed before the note as it was, its line breaks as the note box stores them.
  ASSERT_EQ(stored.rfind(typed + "Flowers in May and June on shoots of the previous year.\r\n", 0), 0u) << stored;

  // python-dbf reads the same note from the table and its memo file.
  fs::path reader = root / "read.py";
  std::ofstream(reader) << "import sys, dbf\n"
                           "t = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)\n"
                           "for r in t:\n"
                           "    if not dbf.is_deleted(r) and r.genuscd == 1 and r.speciescd == float(sys.argv[2]):\n"
                           "        sys.stdout.write(r.spknowledg)\n";
  Ran py = testsupport::run("/usr/bin/python3 " + quote(reader) + " " + quote(data / "specdata.dbf") + " " +
                            std::to_string(static_cast<int>(code)));
  ASSERT_EQ(py.status, 0) << py.out;
  EXPECT_EQ(py.out, std::string(xbase::trimRight(stored)));
  Ran check = testsupport::run(std::string(XBASE_TOOL) + " check " + quote(data / "specdata.dbf"));
  EXPECT_EQ(check.status, 0) << check.out;
}

TEST(NotesProcess, PrintGoesToThePdfOfThePrintSettingWithoutADialog) {
  Demo demo;
  const fs::path pdf = demo.root.path() / "note.pdf";
  fs::path script = demo.root.path() / "script.txt";
  std::ofstream(script) << kToTheEditor << "click PrintInfo\nclick cmdClose\nclick cmdClose\nclick cmdClose\nclick QUIT\n";
  Ran r = demo.run(script, "KR619_PRINT_PDF=" + quote(pdf));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "BOX ")) << r.out;
  Ran text = testsupport::run("pdftotext -layout " + quote(pdf) + " -");
  ASSERT_EQ(text.status, 0) << text.out;
  // The heading as workfile holds it, cut to its 50 characters.
  EXPECT_TRUE(has(text.out, "Genus Name:- Clematis Category/Division:- Early La\n")) << text.out;
  EXPECT_TRUE(has(text.out, "Notes about this Category/Division")) << text.out;
  EXPECT_TRUE(has(text.out, "Flowers in May and June on shoots of the previous year.")) << text.out;
  EXPECT_TRUE(has(text.out, "http://www.example.org/clematis/nursery")) << text.out;
}
