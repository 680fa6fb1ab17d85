// kr619 on a real X display of its own (Xvfb) with no window manager, as
// the screens meet a window system that activates windows late: the genus
// list is given the focus while the divisions screen is open over it, and
// the divisions screen must stay; and the divisions screen activated late
// while a child of its own is open keeps its window shade. Needs Xvfb, xauth
// and xdotool, and ImageMagick's import to read the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "port/process.h"
#include "support/command.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace fs = std::filesystem;
using testsupport::Ran;

namespace {

std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    fs::path candidate = fs::path(dir) / program;
    std::error_code ec;
    if (!dir.empty() && fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return {};
}

std::string cookie() {
  std::random_device random;
  std::string hex;
  for (int i = 0; i < 16; ++i) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned>(random() & 0xff));
    hex += two;
  }
  return hex;
}

// An X server of this test's own: Xvfb picks a free display number itself
// and says which once it accepts clients, so nothing is guessed or waited
// for by time; only clients with its cookie get in.
class Display {
 public:
  explicit Display(const fs::path& folder) : auth_(folder / "x.auth") {
    const fs::path serverAuth = folder / "server.auth";
    const std::string secret = cookie();
    // The server takes every cookie of its file, whatever display it names.
    if (testsupport::run({"xauth", "-q", "-f", serverAuth.string(), "add", ":0", ".", secret}).status != 0) return;
    std::error_code ec;
    server_ = port::Process::start({"Xvfb", "-displayfd", "1", "-auth", serverAuth.string(), "-nolisten", "tcp",
                                    "-screen", "0", "1280x1024x24"},
                                   {.output = true}, ec);
    if (ec) return;
    std::string line;
    char c;
    while (server_.read(&c, 1, ec) == 1 && c != '\n') line += c;
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) return;
    name_ = ":" + line;
    if (testsupport::run({"xauth", "-q", "-f", auth_.string(), "add", name_, ".", secret}).status != 0) name_.clear();
  }
  ~Display() {
    if (server_.started()) server_.kill();
  }
  bool ready() const { return !name_.empty(); }
  // The environment a client of this display runs with.
  std::vector<std::string> env() const { return {"DISPLAY=" + name_, "XAUTHORITY=" + auth_.string()}; }

 private:
  fs::path auth_;
  port::Process server_;
  std::string name_;
};

// xdotool on `display`: a person's mouse and keys, and what the window
// system shows.
class Person {
 public:
  explicit Person(const Display& display) {
    base_ = {"env"};
    for (const std::string& e : display.env()) base_.push_back(e);
    base_.push_back("xdotool");
  }
  Ran xdo(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = base_;
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run(argv);
  }
  // The window showing whose title begins with `title`; empty for none.
  std::string showing(const std::string& title) const {
    Ran r = xdo({"search", "--onlyvisible", "--name", "^" + title});
    return r.status == 0 ? r.out.substr(0, r.out.find('\n')) : std::string();
  }
  // The mean brightness, 0 to 1, of the area `w` by `h` at `x`, `y` of
  // the screen; negative when it cannot be read.
  double brightness(int x, int y, int w, int h) const {
    std::vector<std::string> argv = base_;
    argv.back() = "import";
    for (std::string a : {std::string("-window"), std::string("root"), std::string("-crop"),
                          std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y),
                          std::string("-colorspace"), std::string("gray"), std::string("-format"),
                          std::string("%[fx:mean]"), std::string("info:")})
      argv.push_back(a);
    Ran r = testsupport::run(argv);
    return r.status == 0 && !r.out.empty() ? std::stod(r.out) : -1;
  }
  // Where a window is and how large, as xdotool tells it.
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Geometry geometry(const std::string& window) const {
    Geometry g;
    Ran r = xdo({"getwindowgeometry", "--shell", window});
    std::stringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string key = line.substr(0, eq);
      int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") g.x = value;
      if (key == "Y") g.y = value;
      if (key == "WIDTH") g.width = value;
      if (key == "HEIGHT") g.height = value;
    }
    return g;
  }
  std::string focus() const {
    Ran r = xdo({"getwindowfocus"});
    return r.status == 0 ? r.out.substr(0, r.out.find('\n')) : std::string();
  }

 private:
  std::vector<std::string> base_;
};

// Polls `done` until it holds or `seconds` have passed.
bool waitUntil(const std::function<bool()>& done, int seconds = 30) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A demo under `root`, with a private temporary folder and run-time folder
// for the program.
void makeDemo(const testsupport::TempDir& root) {
  fs::create_directories(root / "tmp");
  fs::create_directories(root / "runtime");
  fs::permissions(root / "runtime", fs::perms::owner_all);
  Ran demo = testsupport::run({KR619_BIN, "--make-demo", root.path().string()});
  ASSERT_EQ(demo.status, 0) << demo.out;
}

// kr619 on that demo, on `display`, with `options` after the folders.
std::vector<std::string> programOnDemo(const testsupport::TempDir& root, const Display& display,
                                       const std::vector<std::string>& options) {
  std::vector<std::string> argv{"env", "QT_QPA_PLATFORM=xcb", "TMPDIR=" + (root / "tmp").string(),
                                "XDG_RUNTIME_DIR=" + (root / "runtime").string()};
  for (const std::string& e : display.env()) argv.push_back(e);
  for (std::string a : {std::string(KR619_BIN), std::string("--data"), (root / "data").string(),
                        std::string("--program"), (root / "program").string()})
    argv.push_back(a);
  argv.insert(argv.end(), options.begin(), options.end());
  return argv;
}

}  // namespace

TEST(XDisplayProcess, TheDivisionsScreenOpensOnEveryDoubleClickWithoutAWindowManager) {
  for (const char* tool : {"Xvfb", "xauth", "xdotool"})
    if (onPath(tool).empty()) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
  testsupport::TempDir root("xdisplay");
  ASSERT_NO_FATAL_FAILURE(makeDemo(root));
  Display display(root.path());
  ASSERT_TRUE(display.ready()) << "Xvfb did not start";
  Person person(display);

  std::error_code ec;
  port::Process program =
      port::Process::start(programOnDemo(root, display, {"--set", "putraceformlogs=T"}), {}, ec);
  ASSERT_FALSE(ec) << ec.message();
  std::string genera;
  ASSERT_TRUE(waitUntil([&] { return !(genera = person.showing("KR619S01 ")).empty(); }, 60));

  // Ten double-clicks on the first genus of the list, each with the mouse
  // (the window system activates the genus list when it is pressed, later
  // than the press itself), the divisions screen closed with Escape.
  constexpr int kRounds = 10;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(person.xdo({"mousemove", "--window", genera, "60", "40", "click", "--repeat", "2", "--delay", "80", "1"})
                  .status,
              0);
    std::string divisions;
    ASSERT_TRUE(waitUntil([&] { return !(divisions = person.showing("KR619S02 ")).empty(); }))
        << "KR619S02 did not open";
    // It has the keyboard, and the window system's late activation of the
    // genus list has had its chance to close it.
    ASSERT_TRUE(waitUntil([&] { return person.focus() == divisions; })) << "KR619S02 never had the focus";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(person.showing("KR619S02 "), divisions) << "KR619S02 closed on its own";
    person.xdo({"key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return person.showing("KR619S02 ").empty(); })) << "Escape did not close KR619S02";
  }
  // Close on the genus list, from the keyboard: a click on the list gives it
  // the focus, and Shift+Tab from there reaches Close.
  person.xdo({"mousemove", "--window", genera, "60", "40", "click", "1"});
  ASSERT_TRUE(waitUntil([&] { return person.focus() == genera; }));
  person.xdo({"key", "shift+Tab", "space"});
  if (!waitUntil([&] { return !program.running(); })) {
    program.kill();
    FAIL() << "kr619 did not end";
  }
  EXPECT_EQ(program.wait(), 0);

  // The register's trace: the divisions screen was entered once a round,
  // and between two of its entries the genus list was activated once (on
  // the return), however late the window system's own activation came.
  xbase::DataSession s;
  xbase::WorkArea& trace = s.use(root / "program", "wfformlist");
  std::vector<int> activationsPerRound{0};
  double lap = -1;
  for (trace.goTop(); !trace.eof(); trace.skip()) {
    std::string name(xbase::trimRight(trace.get("formname").str()));
    std::string action(xbase::trimRight(trace.get("actionflag").str()));
    if (name == "KR619S02" && action == "Add") activationsPerRound.push_back(0);
    // Each activation of the genus list writes it once, under a lap of its own.
    if (name == "KR619S01" && trace.get("laps").num() != lap) {
      lap = trace.get("laps").num();
      ++activationsPerRound.back();
    }
  }
  ASSERT_EQ(activationsPerRound.size(), kRounds + 1u);
  for (size_t round = 1; round < activationsPerRound.size(); ++round)
    EXPECT_EQ(activationsPerRound[round], 1) << "after the divisions screen's entry " << round;
  EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

TEST(XDisplayProcess, TheDivisionsScreenIsShadedWhileEachChildIsOpenWithoutAWindowManager) {
  for (const char* tool : {"Xvfb", "xauth", "xdotool", "import"})
    if (onPath(tool).empty()) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
  testsupport::TempDir root("xshade");
  ASSERT_NO_FATAL_FAILURE(makeDemo(root));
  Display display(root.path());
  ASSERT_TRUE(display.ready()) << "Xvfb did not start";
  Person person(display);
  std::error_code ec;
  port::Process program = port::Process::start(programOnDemo(root, display, {"--window-shade"}), {}, ec);
  ASSERT_FALSE(ec) << ec.message();
  std::string genera;
  ASSERT_TRUE(waitUntil([&] { return !(genera = person.showing("KR619S01 ")).empty(); }, 60));
  person.xdo({"mousemove", "--window", genera, "60", "40", "click", "--repeat", "2", "--delay", "80", "1"});
  std::string divisions;
  ASSERT_TRUE(waitUntil([&] { return !(divisions = person.showing("KR619S02 ")).empty(); }));
  ASSERT_TRUE(waitUntil([&] { return person.focus() == divisions; }));
  const Person::Geometry d = person.geometry(divisions);

  // The strip of the divisions screen below its child: dark under the
  // shade, as bright as the screen itself once the child has gone.
  auto strip = [&](const std::string& child) {
    Person::Geometry c = person.geometry(child);
    int top = c.y + c.height + 4, bottom = d.y + d.height - 4;
    return bottom - top < 4 ? -1.0 : person.brightness(d.x + 4, top, d.width - 8, bottom - top);
  };
  // Each child opened from a button after a mouse press on the screen (the
  // window system activates it late, with the child open): Add Division,
  // then Add Sub Division, the third and fourth stops after the list.
  double bright = -1;
  int round = 0;
  for (int tabs : {3, 4, 3}) {
    SCOPED_TRACE("round " + std::to_string(++round));
    person.xdo({"mousemove", "--window", divisions, "60", "40", "click", "1"});
    for (int i = 0; i < tabs; ++i) person.xdo({"key", "Tab"});
    person.xdo({"key", "space"});
    std::string child;
    ASSERT_TRUE(waitUntil([&] { return !(child = person.showing("KR619S03 ")).empty(); })) << "no child";
    ASSERT_TRUE(waitUntil([&] { return person.focus() == child; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the late activation's chance
    double shaded = strip(child);
    ASSERT_GE(shaded, 0) << "the screen could not be read";
    if (bright >= 0) EXPECT_LT(shaded, bright * 0.8) << "no shade while the child is open";
    person.xdo({"key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return person.showing("KR619S03 ").empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double after = person.brightness(d.x + 4, d.y + d.height - 30, d.width - 8, 20);
    if (bright < 0) {
      // The first round measures the screen without its shade.
      bright = after;
      EXPECT_LT(shaded, bright * 0.8);
    }
    EXPECT_GT(after, bright * 0.9) << "the shade stayed after the child closed";
  }
  person.xdo({"key", "Escape"});
  ASSERT_TRUE(waitUntil([&] { return person.showing("KR619S02 ").empty(); }));
  person.xdo({"mousemove", "--window", genera, "60", "40", "click", "1"});
  ASSERT_TRUE(waitUntil([&] { return person.focus() == genera; }));
  person.xdo({"key", "shift+Tab", "space"});
  if (!waitUntil([&] { return !program.running(); })) {
    program.kill();
    FAIL() << "kr619 did not end";
  }
  EXPECT_EQ(program.wait(), 0);
}
