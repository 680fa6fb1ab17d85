// kr619 run as a process on the demo for the help machinery: a primed
// tutorial followed through its three steps across the screens, and the
// system warning answered from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/command.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::Ran;

namespace {

struct Demo {
  testsupport::TempDir root{"helpdemo"};
  Demo() {
    Ran r = testsupport::runShell(std::string(KR619_BIN) + " --make-demo " + quote(root.path()));
    EXPECT_EQ(r.status, 0) << r.out;
    fs::create_directories(root.path() / "runtime");
    fs::permissions(root.path() / "runtime", fs::perms::owner_all);
  }
  Ran run(const std::string& script, const std::string& args) {
    fs::path file = root.path() / "script.txt";
    std::ofstream(file) << script;
    return testsupport::runShell("env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + quote(root.path() / "runtime") +
                                 " " + KR619_BIN + " --data " + quote(root.path() / "data") + " --program " +
                                 quote(root.path() / "program") + " --script " + quote(file) + " " + args);
  }
  // stepno:donethis of every step of tutorial `no`, in step order.
  std::string steps(double no) {
    xbase::DataSession s;
    xbase::WorkArea& t = s.use(root.path() / "program", "tutorial");
    t.setOrder("tnoxsno");
    std::string out;
    for (t.goTop(); !t.eof(); t.skip())
      if (t.get("tutorno").num() == no)
        out += std::to_string(int(t.get("stepno").num())) + (t.get("donethis").boolean() ? ":T " : ":F ");
    return out;
  }
};

bool has(const std::string& out, const std::string& what) { return out.find(what) != std::string::npos; }

}  // namespace

TEST(HelpProcess, ThePrimedDemoTutorialLeadsThroughThreeScreens) {
  Demo demo;
  // Step 1 closes itself on the genus list; step 2 on the divisions of the
  // genus opened; step 3, in the add dialog, is done by "I've done this".
  Ran r = demo.run(
      "click TUT\n"
      "click quit\n"
      "select GENSindx 2\n"
      "doubleclick GENSindx\n"
      "click TUT\n"
      "click quit\n"
      "select divsindx 1\n"
      "click ADDSUB\n"
      "click TUT\n"
      "click DONETHIS\n"
      "click quit\n"
      "click cmdClose\n"
      "click cmdClose\n"
      "click QUIT\n",
      "--tutorial 1");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "BOX Reminder,,,|A Tutorial has been primed||In the NEXT screen to appear, Click on the "
                         "Tutorial Icon to begin"))
      << r.out;
  EXPECT_TRUE(has(r.out, "BOX Warning|No more steps")) << r.out;
  EXPECT_FALSE(has(r.out, "lost your way")) << r.out;
  EXPECT_EQ(demo.steps(1), "1:T 2:T 3:T ");

  // Primed again, the done flags start afresh; going on to the add dialog
  // with the genus list's step still current is losing the way (closing
  // the window there still moves that auto-done step on).
  r = demo.run(
      "select GENSindx 2\n"
      "doubleclick GENSindx\n"
      "select divsindx 1\n"
      "click ADDSUB\n"
      "click TUT\n"
      "click quit\n"
      "click cmdClose\n"
      "click cmdClose\n"
      "click QUIT\n",
      "--tutorial 1");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "BOX Warning|You have lost your way. Go Back to previous screen")) << r.out;
  EXPECT_EQ(demo.steps(1), "1:T 2:F 3:F ");
}

TEST(HelpProcess, TheHelpOfTheGenusListPrintsToThePdfOfThePrintSetting) {
  Demo demo;
  fs::path pdf = demo.root.path() / "help.pdf";
  Ran r = demo.run("key GENSindx F1\nclick cmdPRINT\nclick Command1\nclick QUIT\n",
                   "--set KR619_PRINT_PDF=" + quote(pdf));
  ASSERT_EQ(r.status, 0) << r.out;
  Ran text = testsupport::runShell("pdftotext " + quote(pdf) + " -");
  EXPECT_TRUE(has(text.out, "Help Content for screen:-KR019S01")) << text.out;
  EXPECT_TRUE(has(text.out, "Genera with Divisions or sub Groups")) << text.out;
}

TEST(HelpProcess, TheWarningsAnswerIsPrintedAndTheCloseBoxKeepsThePreset) {
  Demo demo;
  struct Case {
    const char* script;
    const char* preset;
    const char* want;
  } cases[] = {
      {"click continu\n", "F", "goon T"},
      {"click abort\n", "T", "goon F"},
      {"", "T", "goon T"},  // the script ends: the window closes by its close box
      {"", "F", "goon F"},
  };
  for (const Case& c : cases) {
    Ran r = demo.run(c.script, std::string("--warning KR019S0101 --set goon=") + c.preset);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, std::string(c.want) + "\n")) << c.script << r.out;
  }
  Ran bad = demo.run("", "--warning KR019S01011");
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(has(bad.out, "--warning needs a call code of 1 to 10 characters")) << bad.out;
}
