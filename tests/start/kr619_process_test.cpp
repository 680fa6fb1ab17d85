// kr619 run as a process on a copy of the demo, driven by a script, with
// the tables checked through the engine afterwards. Every run has a
// temporary folder of its own, which must be empty again when it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "data/classification/classification.h"
#include "data/demo/demo.h"
#include "support/command.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"
#include "xbase/testutil.h"

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::Ran;
using testutil::readFile;

namespace {

class Sandbox {
 public:
  Sandbox() {
    fs::create_directories(tmp());
    fs::create_directories(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);
    Ran r = testsupport::runShell(std::string(KR619_BIN) + " --make-demo " + quote(root_.path()));
    EXPECT_EQ(r.status, 0) << r.out;
  }
  fs::path root() const { return root_.path(); }
  fs::path data() const { return root_ / "data"; }
  fs::path program() const { return root_ / "program"; }
  fs::path tmp() const { return root_ / "tmp"; }
  fs::path runtime() const { return root_ / "runtime"; }
  // The environment of every run: Qt's runtime folder kept out of tmp().
  std::string env() const {
    return "env TMPDIR=" + quote(tmp()) + " XDG_RUNTIME_DIR=" + quote(runtime()) + " QT_QPA_PLATFORM=offscreen ";
  }

  // kr619 with `args`, its temporary files in tmp(); `prefix` goes before
  // the command (a shell's ulimit, an unshare).
  Ran kr619(const std::string& args, const std::string& prefix = "") const {
    return testsupport::runShell(prefix + env() + KR619_BIN + " " + args);
  }
  // kr619 on the demo, driven by `script`.
  Ran script(const std::string& script, const std::string& extra = "") const {
    fs::path file = root_ / "script.txt";
    std::ofstream(file) << script;
    return kr619("--data " + quote(data()) + " --program " + quote(program()) + " --script " + quote(file) + " " +
                 extra);
  }
  Ran printRosa(const fs::path& pdf, const std::string& prefix = "") const {
    return kr619("--data " + quote(data()) + " --program " + quote(program()) + " --print-divisions Rosa --pdf " +
                     quote(pdf),
                 prefix);
  }
  // What the runs left in their temporary folder (work folders).
  std::vector<std::string> leftInTmp() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(tmp())) out.push_back(e.path().filename().string());
    return out;
  }
  // The error numbers logged in errfile.
  std::vector<double> logged() const {
    std::vector<double> out;
    if (xbase::findFile(program(), "errfile", ".dbf").empty()) return out;
    xbase::DataSession s;
    xbase::WorkArea& log = s.use(program(), "errfile");
    for (log.goTop(); !log.eof(); log.skip()) out.push_back(log.get("errnum").num());
    return out;
  }
  std::string bytes(const char* table) const {
    return readFile(data() / (std::string(table) + ".dbf")) + readFile(data() / (std::string(table) + ".cdx"));
  }

 private:
  testsupport::TempDir root_{"proc"};
};

bool has(const std::string& out, const std::string& what) { return out.find(what) != std::string::npos; }

}  // namespace

TEST(Kr619Process, AddsAGenusThroughItsScreensAndEndsCleanly) {
  Sandbox box;
  // Acer is in the demo's gendata without a hierarchy.
  Ran r = box.script(
      "type abrName ac\n"
      "answer Yes\n"
      "click Text2\n"
      "clear abrName\n"
      "type abrName ros\n"
      "click Text2\n"
      "select GENSindx 2\n"
      "doubleclick GENSindx\n"  // a work table for the divisions list
      "click cmdClose\n"
      "click QUIT\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "BOX Decide...|Genus:- Acer||Do you wish to add this Genus to the list?")) << r.out;
  EXPECT_TRUE(has(r.out, "|This Genus is already included in the list")) << r.out;
  EXPECT_TRUE(box.leftInTmp().empty());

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
    Ran check = testsupport::runShell(std::string(XBASE_TOOL) + " check " + quote(box.data() / (std::string(t) + ".dbf")));
    EXPECT_EQ(check.status, 0) << check.out;
  }
}

// A session of adds, a nudge, an edit and a delete through all four screens;
// afterwards every index of the three tables must still be sound.
TEST(Kr619Process, DivisionsSessionLeavesSoundTables) {
  Sandbox box;
  Ran r = box.script(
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
  EXPECT_TRUE(has(r.out, "BOX Operation successful|Record has been deleted")) << r.out;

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
    Ran check = testsupport::runShell(std::string(XBASE_TOOL) + " check " + quote(box.data() / (std::string(t) + ".dbf")));
    EXPECT_EQ(check.status, 0) << t << ": " << check.out;
  }
}

TEST(Kr619Process, BadSettingsAreNamedAndTheProgramDoesNotStart) {
  Sandbox box;
  fs::path f = box.root() / "host.settings";
  std::ofstream(f) << "# settings\nvantorcode = P\nnosuchthing = 1\npuusercd = lots\njust words\n"
                   << "pufontsize = 100000000000000000000\nvantorcode = X\n";
  Ran r = box.kr619("--settings " + quote(f));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "line 3: unknown setting 'nosuchthing'")) << r.out;
  EXPECT_TRUE(has(r.out, "line 4: setting 'puusercd' needs a whole number from 0 to 9999999999, not 'lots'")) << r.out;
  EXPECT_TRUE(has(r.out, "line 5: expected name = value")) << r.out;
  EXPECT_TRUE(has(r.out, "line 6: setting 'pufontsize' needs a whole number from 0 to 72")) << r.out;
  EXPECT_TRUE(has(r.out, "line 7: setting 'vantorcode' needs one of I, P, B, not 'X'")) << r.out;

  // Neither a device nor a folder is read as settings.
  for (const fs::path& p : {fs::path("/dev/zero"), box.root()}) {
    Ran dev = box.kr619("--settings " + quote(p));
    EXPECT_EQ(dev.status, 1) << dev.out;
    EXPECT_TRUE(has(dev.out, "the settings file " + p.string() + " is ")) << dev.out;
  }
  Ran cli = box.kr619("--font-size -5 --edition X");
  EXPECT_EQ(cli.status, 1);
  EXPECT_TRUE(has(cli.out, "--font-size: setting 'pufontsize' needs a whole number from 0 to 72, not '-5'")) << cli.out;
  EXPECT_TRUE(has(cli.out, "--edition: setting 'vantorcode' needs one of I, P, B, not 'X'")) << cli.out;
}

// A step naming a control that is not on the topmost screen stops the run
// before anything is done, and names the line, the control and the screen.
TEST(Kr619Process, TheScriptActsOnTheTopmostScreenOnly) {
  Sandbox box;
  std::string genstru = box.bytes("genstru");
  Ran r = box.script(
      "select GENSindx 2\n"
      "doubleclick GENSindx\n"
      "# KR619S01's Close is beneath KR619S02\n"
      "click QUIT\n");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_TRUE(has(r.out, "line 4: click QUIT: no control 'QUIT' on the topmost screen KR619S02")) << r.out;
  EXPECT_FALSE(has(r.out, "BOX")) << r.out;  // no error trap: the first screen was not closed
  EXPECT_TRUE(box.logged().empty());
  EXPECT_EQ(box.bytes("genstru"), genstru);
  EXPECT_TRUE(box.leftInTmp().empty());

  // A hidden control is not on the screen either.
  Ran hidden = box.script("select GENSindx 2\ndoubleclick GENSindx\nclick DoPrint\n");
  EXPECT_EQ(hidden.status, 3) << hidden.out;
  EXPECT_TRUE(has(hidden.out, "line 3: click DoPrint: no control 'DoPrint' is showing on the topmost screen KR619S02"))
      << hidden.out;

  // A script with a wrong line does nothing at all: Acer is not added.
  Ran bad = box.script("type abrName ac\nanswer Yes\nclick Text2\nclick QUIT please\n");
  EXPECT_EQ(bad.status, 1) << bad.out;
  EXPECT_TRUE(has(bad.out, "line 4: too many words for click")) << bad.out;
  EXPECT_FALSE(has(bad.out, "BOX")) << bad.out;
  EXPECT_EQ(box.bytes("genstru"), genstru);
  EXPECT_TRUE(box.leftInTmp().empty());
}

TEST(Kr619Process, ThePdfNeverReplacesTheDatabaseALinkAFolderOrAnotherKindOfFile) {
  Sandbox box;
  testutil::writeFile(box.root() / "notes.txt", "my notes");
  testutil::writeFile(box.root() / "old.pdf", "%PDF-1.4 old");
  fs::create_symlink(box.root() / "old.pdf", box.root() / "link.pdf");
  std::string genstru = box.bytes("genstru"), proglog = readFile(box.program() / "proglog.dbf");
  for (const fs::path& target : {box.data() / "genstru.dbf", box.program() / "proglog.dbf", box.root() / "notes.txt",
                                 box.root() / "link.pdf", box.data(), fs::path("/dev/full")}) {
    Ran r = box.printRosa(target);
    EXPECT_EQ(r.status, 2) << target << ": " << r.out;
    EXPECT_TRUE(has(r.out, "error 1705: the output would replace ")) << r.out;
    EXPECT_FALSE(has(r.out, "wrote")) << r.out;
  }
  EXPECT_EQ(box.bytes("genstru"), genstru);
  EXPECT_EQ(readFile(box.program() / "proglog.dbf"), proglog);
  EXPECT_EQ(readFile(box.root() / "notes.txt"), "my notes");
  EXPECT_TRUE(fs::is_symlink(box.root() / "link.pdf"));
  EXPECT_EQ(readFile(box.root() / "old.pdf"), "%PDF-1.4 old");

  // An existing PDF is replaced.
  Ran ok = box.printRosa(box.root() / "old.pdf");
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_TRUE(has(ok.out, "wrote 7 divisions of Rosa to ")) << ok.out;
  EXPECT_GT(fs::file_size(box.root() / "old.pdf"), 8192u);
  EXPECT_TRUE(box.leftInTmp().empty());
}

TEST(Kr619Process, APdfThatCannotBeWrittenWholeIsAnErrorAndLeavesNoPartialFile) {
  Sandbox box;
  fs::path out = box.root() / "out";
  fs::create_directories(out);
  testutil::writeFile(out / "old.pdf", "%PDF-1.4 old");
  // Rosa's report is some 20 KB; the work tables stay below the limit (8 or
  // 16 KB: the shell counts in blocks of 512 or 1024 bytes).
  for (const char* name : {"old.pdf", "new.pdf"}) {
    Ran r = box.printRosa(out / name, "ulimit -f 16; ");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(has(r.out, "error 1105: cannot write the output file (File too large)")) << r.out;
    EXPECT_FALSE(has(r.out, "wrote")) << r.out;
  }
  EXPECT_EQ(readFile(out / "old.pdf"), "%PDF-1.4 old");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(out)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"old.pdf"});
  EXPECT_TRUE(box.leftInTmp().empty());
}

TEST(Kr619Process, APdfOnAFullDeviceIsAnErrorAndLeavesNoPartialFile) {
  Sandbox box;
  // A 16 KB file system of its own, in a private mount namespace.
  fs::path small = box.root() / "small";
  fs::create_directories(small);
  Ran probe = testsupport::runShell("unshare --mount --map-root-user sh -c 'mount -t tmpfs -o size=16k tmpfs " +
                               small.string() + "'");
  if (probe.status != 0) GTEST_SKIP() << "no private mounts here: " << probe.out;
  std::string inside = "--data " + quote(box.data()) + " --program " + quote(box.program()) +
                       " --print-divisions Rosa --pdf " + quote(small / "rosa.pdf");
  Ran r = testsupport::runShell("unshare --mount --map-root-user sh -c \"mount -t tmpfs -o size=16k tmpfs " +
                           small.string() + " && " + box.env() + KR619_BIN + " " + inside + "; s=\\$?; echo left: \\$(ls -A " +
                           small.string() + "); exit \\$s\"");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_TRUE(has(r.out, "error 1105: cannot write the output file (No space left on device)")) << r.out;
  EXPECT_FALSE(has(r.out, "wrote")) << r.out;
  EXPECT_TRUE(has(r.out, "left:\n")) << r.out;
  EXPECT_TRUE(box.leftInTmp().empty());
}

// Print on the divisions screen with the print setting naming a file it may
// not replace, or one it cannot write: the error trap's way, the table whole,
// and no work folder left after the shutdown.
TEST(Kr619Process, PrintingFromTheScreenKeepsTheDatabaseAndEndsWithoutWorkFiles) {
  Sandbox box;
  std::string gendata = readFile(box.data() / "gendata.dbf");
  struct Case {
    fs::path pdf;
    const char* box;
    double errnum;
  } cases[] = {
      {box.data() / "gendata.dbf", "BOX Warning|File access is denied||", 1705},
      {box.root() / "missing" / "x.pdf", "BOX Warning|Error writing record ||", 1105},
  };
  for (const Case& c : cases) {
    fs::path settings = box.root() / "print.settings";
    std::ofstream(settings) << "KR619_PRINT_PDF = " << c.pdf.string() << "\n";
    Ran r = box.script("select GENSindx 2\ndoubleclick GENSindx\nclick PrtPrint\n", "--settings " + quote(settings));
    // The trap closed every table: the program ends through the shutdown
    // window, at once or when the divisions screen returns.
    EXPECT_EQ(r.status, 4) << r.out;
    EXPECT_TRUE(has(r.out, c.box)) << r.out;
    std::vector<double> logged = box.logged();
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(std::find(logged.begin(), logged.end(), c.errnum), logged.end());
    EXPECT_TRUE(box.leftInTmp().empty()) << box.leftInTmp().front();
    fs::remove(box.program() / "errfile.dbf");
    fs::remove(box.program() / "errfile.cdx");
  }
  EXPECT_EQ(readFile(box.data() / "gendata.dbf"), gendata);
}

TEST(Kr619Process, AFolderWhereATableShouldBeIsNotADeviceThatIsNotReady) {
  Sandbox box;
  for (const char* ext : {".dbf", ".cdx"}) fs::remove(box.data() / (std::string("genstru") + ext));
  fs::create_directories(box.data() / "genstru.dbf");
  Ran print = box.printRosa(box.root() / "rosa.pdf");
  EXPECT_EQ(print.status, 2) << print.out;
  EXPECT_TRUE(has(print.out, "error 1: ")) << print.out;
  EXPECT_FALSE(has(print.out, "1002")) << print.out;

  Ran screens = box.script("");
  EXPECT_EQ(screens.status, 4) << screens.out;
  EXPECT_TRUE(has(screens.out, "BOX Warning|File does not exist on this Drive or in this Directory")) << screens.out;
  EXPECT_FALSE(has(screens.out, "Device is not ready")) << screens.out;
  EXPECT_EQ(box.logged(), std::vector<double>{1});
}

// The built-in demo's first start killed at moments spread over its
// making: the next start finishes it (or makes it afresh) and runs.
TEST(Kr619Process, AnInterruptedFirstStartIsFinishedOnTheNext) {
  Sandbox box;
  fs::path xdg = box.root() / "xdg";
  fs::path demo = xdg / "kr619" / "demo";
  fs::path quit = box.root() / "quit.txt";
  std::ofstream(quit) << "click QUIT\n";
  std::string demoEnv = "XDG_DATA_HOME=" + quote(xdg) + " ";
  auto whole = [&] {
    return data::demoFolderComplete(demo / "program", data::FolderKind::Program) &&
           data::demoFolderComplete(demo / "data", data::FolderKind::Data);
  };
  int interrupted = 0;
  for (int delayMs = 0; delayMs <= 120; delayMs += 6) {
    fs::remove_all(xdg);
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString(xdg.string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(box.runtime().string()));
    env.insert("TMPDIR", QString::fromStdString(box.tmp().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    first.setProcessEnvironment(env);
    first.start(KR619_BIN, {"--startup-probe", "first"});
    ASSERT_TRUE(first.waitForStarted(10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    first.kill();
    first.waitForFinished(10000);
    if (!whole()) ++interrupted;
    // Only whole folders are ever at the demo's names.
    for (const char* part : {"program", "data"}) {
      bool program = std::string(part) == "program";
      if (fs::exists(demo / part)) {
        EXPECT_TRUE(data::demoFolderComplete(demo / part, program ? data::FolderKind::Program : data::FolderKind::Data))
            << part << " after a kill at " << delayMs << " ms";
      }
    }
    Ran next = box.kr619("--script " + quote(quit), demoEnv);
    EXPECT_EQ(next.status, 0) << "after a kill at " << delayMs << " ms: " << next.out;
    EXPECT_TRUE(whole()) << delayMs;
  }
  std::cout << "first starts interrupted before the demo was whole: " << interrupted << " of 21\n";

  // A demo that lost its data folder is made whole again.
  fs::remove_all(demo / "data");
  Ran again = box.kr619("--script " + quote(quit), demoEnv);
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_TRUE(whole());
  EXPECT_TRUE(box.leftInTmp().empty());
}

TEST(Kr619Process, AScreenReopensWhereTheUserLeftIt) {
  Sandbox box;
  const std::string open = "select GENSindx 2\ndoubleclick GENSindx\n";
  const std::string close = "where KR619S02\nclick cmdClose\nclick QUIT\n";
  Ran first = box.script(open + "move KR619S02 40 30\nresize KR619S02 760 500\n" + close);
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_TRUE(has(first.out, "WHERE KR619S02 40 30 760 500")) << first.out;
  Ran again = box.script(open + close);
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_TRUE(has(again.out, "WHERE KR619S02 40 30 760 500")) << again.out;

  fs::path formposn = box.program() / "formposn.dbf";
  Ran check = testsupport::runShell(std::string(XBASE_TOOL) + " check " + quote(formposn));
  EXPECT_EQ(check.status, 0) << check.out;
  // Another engine reads the records as written: the user, the screen and
  // its place, for both screens.
  Ran peer = testsupport::runShell(
      "perl -MXBase -e 'my $t = XBase->new(shift) or die XBase->errstr; for my $n (0 .. $t->last_record) {"
      " my ($del, @v) = $t->get_record($n, qw(USERCD FORMNAME T L W H)); print join(\"|\", @v), \"\\n\" unless $del }' " +
      quote(formposn));
  ASSERT_EQ(peer.status, 0) << peer.out;
  EXPECT_TRUE(has(peer.out, "1|KR619S02|30|40|760|500\n")) << peer.out;
  EXPECT_TRUE(has(peer.out, "1|KR619S01|")) << peer.out;
}

TEST(Kr619Process, TheScreensAreWorkedFromTheKeyboardAlone) {
  Sandbox box;
  // Each step acts on the topmost screen only: a step on a screen that did
  // not open, or did not close, stops the run with status 3.
  Ran r = box.script(
      "key GENSindx Escape\n"    // the first screen stays
      "select GENSindx 2\n"
      "key GENSindx Return\n"    // opens the genus
      "select divsindx 1\n"
      "key divsindx Space\n"     // opens the division
      "key DivDesc Return\n"     // moves on to the group code
      "key abrdesc Escape\n"     // nothing typed: closes at once
      "key divsindx Escape\n"
      "key GENSindx Escape\n"
      "type abrName ros\n"
      "key abrName Return\n"    // a click on Text2: the genus is listed already
      "click QUIT\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "BOX Information|Genus:- Rosa")) << r.out;
  EXPECT_TRUE(box.leftInTmp().empty());
}
