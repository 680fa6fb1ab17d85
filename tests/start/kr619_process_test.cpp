// kr619 run as a process on a copy of the demo, driven by a script, with
// the tables checked through the engine afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/classification/classification.h"
#include "xbase/datasession.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome run(const std::string& command) {
  Outcome r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class Sandbox {
 public:
  Sandbox() {
    root_ = fs::temp_directory_path() / ("kr619-proc-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    Outcome r = run(std::string(KR619_BIN) + " --make-demo " + root_.string());
    EXPECT_EQ(r.status, 0) << r.out;
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Outcome kr619(const std::string& script, const std::string& extra = "") {
    fs::path file = root_ / "script.txt";
    std::ofstream(file) << script;
    return run("QT_QPA_PLATFORM=offscreen " + std::string(KR619_BIN) + " --data " + (root_ / "data").string() +
               " --program " + (root_ / "program").string() + " --script " + file.string() + " " + extra);
  }
  fs::path data() const { return root_ / "data"; }

 private:
  fs::path root_;
};

}  // namespace

TEST(Kr619Process, AddsAGenusThroughItsScreensAndEndsCleanly) {
  Sandbox box;
  // Acer is in the demo's gendata without a hierarchy.
  Outcome r = box.kr619(
      "type abrName ac\n"
      "answer Yes\n"
      "click Text2\n"
      "clear abrName\n"
      "type abrName ros\n"
      "click Text2\n"
      "click QUIT\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("BOX Decide...|Genus:- Acer||Do you wish to add this Genus to the list?"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("|This Genus is already included in the list"), std::string::npos) << r.out;

  xbase::DataSession s;
  s.setDeletedHidden(true);
  s.use(box.data(), "genstru");
  s.use(box.data(), "specdata");
  xbase::WorkArea& gen = s.use(box.data(), "gendata");
  gen.setOrder("genus");
  ASSERT_TRUE(gen.seek(xbase::Value::text("ACER")));
  double acer = gen.get("genuscd").num();
  ASSERT_TRUE(data::genusHasHierarchy(s, acer));
  double code = data::nextNodeCode(s, acer) - 1;
  ASSERT_TRUE(data::findNode(s, acer, code).has_value());
  EXPECT_EQ(s.area("genstru").get("divdesc").str().substr(0, 26), "Division 1\?\?(Edit to suit)");
  ASSERT_TRUE(data::findCompanion(s, acer, code).has_value());
  for (const char* t : {"genstru", "specdata"}) {
    Outcome check = run(std::string(XBASE_TOOL) + " check " + (box.data() / (std::string(t) + ".dbf")).string());
    EXPECT_EQ(check.status, 0) << check.out;
  }
}

// A session of adds, a nudge, an edit and a delete through all four screens;
// afterwards every index of the three tables must still be sound.
TEST(Kr619Process, DivisionsSessionLeavesSoundTables) {
  Sandbox box;
  Outcome r = box.kr619(
      "select GENSindx 2\n"  // Clematis
      "doubleclick GENSindx\n"
      "click adddiv\n"
      "type DivDesc Test division\n"
      "type abrdesc TST\n"
      "type SPECIES Testdiv\n"
      "click ADD\n"
      "select divsindx 9\n"
      "click Shufledown\n"
      "select divsindx 3\n"
      "doubleclick divsindx\n"
      "answer Yes\n"
      "click DELETE\n"
      "select divsindx 1\n"
      "doubleclick divsindx\n"
      "clear DivDesc\n"
      "type DivDesc Early Large-flowered hybrids\n"
      "click CHANGE\n"
      "click cmdClose\n"
      "click cmdClose\n"
      "click QUIT\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("BOX Operation successful|Record has been deleted"), std::string::npos) << r.out;

  xbase::DataSession s;
  s.setDeletedHidden(true);
  xbase::WorkArea& stru = s.use(box.data(), "genstru");
  bool added = false, renamed = false, blueGone = true;
  for (stru.goTop(); !stru.eof(); stru.skip()) {
    std::string d = stru.get("divdesc").str();
    added = added || d.rfind("Test division", 0) == 0;
    renamed = renamed || d.rfind("Early Large-flowered hybrids", 0) == 0;
    blueGone = blueGone && d.rfind("Blue and violet", 0) != 0;
  }
  EXPECT_TRUE(added);
  EXPECT_TRUE(renamed);
  EXPECT_TRUE(blueGone);
  for (const char* t : {"genstru", "specdata", "plants"}) {
    Outcome check = run(std::string(XBASE_TOOL) + " check " + (box.data() / (std::string(t) + ".dbf")).string());
    EXPECT_EQ(check.status, 0) << t << ": " << check.out;
  }
}

TEST(Kr619Process, BadSettingsAreNamedAndTheProgramDoesNotStart) {
  fs::path f = fs::temp_directory_path() / ("kr619-settings-" + std::to_string(::getpid()));
  std::ofstream(f) << "# settings\nvantorcode = P\nnosuchthing = 1\npuusercd = lots\njust words\n";
  Outcome r = run(std::string(KR619_BIN) + " --settings " + f.string());
  fs::remove(f);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("line 3: unknown setting 'nosuchthing'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("line 4: setting 'puusercd' needs a number, not 'lots'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("line 5: expected name = value"), std::string::npos) << r.out;
}
