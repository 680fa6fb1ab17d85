// kr619 asked to end by a signal while its screens are open: it ends in
// order (screens closed without questions, tables closed, work folder
// removed) with the status a shell expects; and a work folder left behind
// by a process killed outright goes at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "port/process.h"
#include "start/workfolders.h"
#include "support/command.h"
#include "support/tempdir.h"
#include "xbase/testutil.h"

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::Ran;

namespace {

class Demo {
 public:
  Demo() {
    fs::create_directories(tmp());
    fs::create_directories(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);
    Ran r = testsupport::runShell(std::string(KR619_BIN) + " --make-demo " + quote(root_.path()));
    EXPECT_EQ(r.status, 0) << r.out;
  }
  fs::path data() const { return root_ / "data"; }
  fs::path program() const { return root_ / "program"; }
  fs::path tmp() const { return root_ / "tmp"; }
  fs::path runtime() const { return root_ / "runtime"; }

  // kr619 on the demo driven by `script`, started in the background.
  port::Process start(const std::string& script) const {
    fs::path file = root_ / "script.txt";
    std::ofstream(file) << script;
    std::error_code ec;
    port::Process p = port::Process::start(
        {"env", "TMPDIR=" + tmp().string(), "XDG_RUNTIME_DIR=" + runtime().string(), "QT_QPA_PLATFORM=offscreen",
         KR619_BIN, "--data", data().string(), "--program", program().string(), "--script", file.string()},
        {.output = true, .mergeErrors = true}, ec);
    EXPECT_FALSE(ec) << ec.message();
    return p;
  }
  std::vector<std::string> leftInTmp() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(tmp())) out.push_back(e.path().filename().string());
    return out;
  }
  // Every table of the garden, byte for byte.
  std::string tables() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(data()))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& f : files) all += f.string() + "\n" + testutil::readFile(f);
    return all;
  }

 private:
  testsupport::TempDir root_{"signals"};
};

// Reads the process's output until `mark` has appeared; everything read.
std::string readUntil(port::Process& p, const std::string& mark) {
  std::string out;
  std::error_code ec;
  char buf[4096];
  while (out.find(mark) == std::string::npos) {
    size_t n = p.read(buf, sizeof buf, ec);
    if (n == 0) break;
    out.append(buf, n);
  }
  return out;
}

std::string readAll(port::Process& p) {
  std::string out;
  std::error_code ec;
  char buf[4096];
  while (size_t n = p.read(buf, sizeof buf, ec)) out.append(buf, n);
  return out;
}

}  // namespace

TEST(ExitSignalsProcess, EachSignalEndsTheProgramInOrderWithTheShellsStatus) {
  struct Case {
    int signo;
    int status;
    const char* where;  // the screen on top when the signal comes (each has the divisions screen open)
    const char* script;
  } cases[] = {
      // The divisions screen holds its work table in the work folder.
      {SIGTERM, 143, "KR619S02", "select GENSindx 2\ndoubleclick GENSindx\n"},
      // A modal chain three deep, with unsaved typing on top: no question.
      {SIGHUP, 129, "KR619S04",
       "select GENSindx 2\ndoubleclick GENSindx\nselect divsindx 1\ndoubleclick divsindx\n"
       "type DivDesc unsaved typing\n"},
      // The divisions screen alone, in its own modal loop.
      {SIGINT, 130, "KR619S02", "select GENSindx 2\ndoubleclick GENSindx\n"},
  };
  for (const Case& c : cases) {
    Demo demo;
    const std::string before = demo.tables();
    port::Process p = demo.start(std::string(c.script) + "where " + c.where + "\nwait 600000\n");
    std::string out = readUntil(p, std::string("WHERE ") + c.where);
    ASSERT_NE(out.find(std::string("WHERE ") + c.where), std::string::npos) << c.where << ": " << out;
    ASSERT_FALSE(demo.leftInTmp().empty()) << "the divisions screen made no work table";
    ASSERT_EQ(::kill(p.id(), c.signo), 0);
    out += readAll(p);
    EXPECT_EQ(p.wait(), c.status) << c.where << ": " << out;
    EXPECT_EQ(out.find("BOX"), std::string::npos) << c.where << ": " << out;
    EXPECT_TRUE(demo.leftInTmp().empty()) << c.where << ": " << demo.leftInTmp().front();
    EXPECT_EQ(demo.tables(), before) << c.where;
    for (const char* t : {"genstru", "gendata", "specdata", "plants"}) {
      Ran check = testsupport::run(std::vector<std::string>{XBASE_TOOL, "check", (demo.data() / (std::string(t) + ".dbf")).string()});
      EXPECT_EQ(check.status, 0) << c.where << " " << t << ": " << check.out;
    }
  }
}

TEST(ExitSignalsProcess, TheWorkFolderOfAProcessKilledOutrightGoesAtTheNextStart) {
  Demo demo;
  pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = "kr619-" + std::to_string(gone) + "-a1B2c3";
  const std::string alive = "kr619-" + std::to_string(::getpid()) + "-d4E5f6";
  fs::create_directories(demo.tmp() / dead / "inner");
  testutil::writeFile(demo.tmp() / dead / "c1.dbf", "left by a killed run");
  fs::create_directories(demo.tmp() / alive);
  // A link with a dead process's name is not followed, nor removed.
  fs::create_directories(demo.tmp() / "target");
  testutil::writeFile(demo.tmp() / "target" / "keep.txt", "keep");
  fs::create_directory_symlink(demo.tmp() / "target", demo.tmp() / ("kr619-" + std::to_string(gone) + "-g7H8i9"));
  // Names of other kinds, whatever process they name.
  for (const std::string& other : {"kr619-test-" + std::to_string(gone) + "-0", "kr619-" + std::to_string(gone) + "-x"})
    fs::create_directories(demo.tmp() / other);

  port::Process p = demo.start("click QUIT\n");
  std::string out = readAll(p);
  ASSERT_EQ(p.wait(), 0) << out;
  std::vector<std::string> left = demo.leftInTmp();
  std::sort(left.begin(), left.end());
  std::vector<std::string> want = {alive, "kr619-" + std::to_string(gone) + "-g7H8i9",
                                   "kr619-" + std::to_string(gone) + "-x", "kr619-test-" + std::to_string(gone) + "-0",
                                   "target"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  EXPECT_EQ(testutil::readFile(demo.tmp() / "target" / "keep.txt"), "keep");
}

TEST(ExitSignalsProcess, OnlyTheSessionsOwnFolderNamesCarryAProcess) {
  struct Case {
    const char* name;
    int pid;  // 0: not a work folder
  } cases[] = {{"kr619-123-abcDEF", 123}, {"kr619-1-000000", 1},   {"kr619-123-abcDE", 0},  {"kr619-123-abcDEFG", 0},
               {"kr619--abcdef", 0},       {"kr619-0-abcdef", 0},   {"kr619-12a-abcdef", 0}, {"kr619-test-12-0", 0},
               {"kr619-123-ab.def", 0},    {"xkr619-123-abcdef", 0}, {"kr619-99999999999-abcdef", 0}};
  for (const Case& c : cases) EXPECT_EQ(start::workFolderProcess(c.name).value_or(0), c.pid) << c.name;
}
