// The open-forms register: entering and pruning with and without pending
// changes, the KR100S30 family, the trace, starting another program, and
// the small tables formlist and nodefile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "common/v6common/framework/formlist.h"
#include "common/v6common/framework/formlisttable.h"
#include "common/v6common/framework/formregister.h"
#include "common/v6common/framework/programswitch.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "ui/form.h"
#include "xbase/strings.h"

using testsupport::Garden;
using testsupport::Harness;
using ui::Answer;

namespace {

namespace fs = std::filesystem;

struct Session {
  Garden garden;
  Harness h;
  std::vector<std::unique_ptr<ui::Form>> screens;
  explicit Session(const std::function<void(session::Store&)>& adjust = {}) {
    start::applyHostVars(h.vars, start::defaultHostVars(), {garden.dataDir(), garden.programDir(), false});
    if (adjust) adjust(h.vars);
  }
  // Opens and registers screens, as their first activations do.
  ui::Form* open(const QString& name) {
    screens.push_back(std::make_unique<ui::Form>(h.ctx, name));
    ui::Form* f = screens.back().get();
    f->show();
    v6common::addtoformlist(h.ctx, *f, name);
    return f;
  }
  QStringList names() const {
    QStringList out;
    for (const auto& e : v6common::readRegister(h.vars)) out << e.name;
    return out;
  }
  bool showing(const char* name) const {
    for (const auto& s : screens)
      if (s->screenName() == name) return s->isVisible();
    return false;
  }
  std::vector<std::string> trace() {
    std::vector<std::string> rows;
    xbase::DataSession d;
    if (!data::tableExists(garden.programDir(), "wfformlist")) return rows;
    xbase::WorkArea& t = d.use(garden.programDir(), "wfformlist");
    auto text = [&](const char* f) { return std::string(xbase::trimRight(t.get(f).str())); };
    for (t.goTop(); !t.eof(); t.skip())
      rows.push_back(text("formname") + (t.get("logged").boolean() ? " T " : " F ") + text("actionflag") + " " +
                     std::to_string(static_cast<int>(t.get("laps").num())));
    return rows;
  }
};

}  // namespace

TEST(FormRegister, ActivatingAnEarlierScreenClosesTheScreensOpenedAfterIt) {
  Session s;
  ASSERT_EQ(s.names(), QStringList{"MAINFORM"});  // the host's main entry
  ui::Form* first = s.open("KR619S01");
  EXPECT_TRUE(first->formlogged());
  s.open("KR619S02");
  s.open("KR619S04");
  EXPECT_EQ(s.names(), (QStringList{"MAINFORM", "KR619S01", "KR619S02", "KR619S04"}));

  // KR619S04 has closed itself: back on KR619S02 nothing more closes.
  s.screens.back()->close();
  v6common::undoformlist(s.h.ctx, "KR619S02");
  EXPECT_EQ(s.names(), (QStringList{"MAINFORM", "KR619S01", "KR619S02"}));
  EXPECT_TRUE(s.showing("KR619S02"));

  // Clicking back on the first screen closes the one opened after it.
  v6common::undoformlist(s.h.ctx, "KR619S01");
  EXPECT_EQ(s.names(), (QStringList{"MAINFORM", "KR619S01"}));
  EXPECT_FALSE(s.showing("KR619S02"));
  EXPECT_TRUE(s.showing("KR619S01"));
  EXPECT_TRUE(s.h.prompter.shown().empty());
  EXPECT_TRUE(s.trace().empty());  // not traced unless the host asks
}

TEST(FormRegister, PendingChangesAreDiscardedOnlyWhenTheUserAgrees) {
  Session s;
  s.open("KR619S01");
  s.open("KR100S09");
  s.open("KR100S17");
  v6common::chgpending(s.h.ctx, "KR100S09", true);
  v6common::chgpending(s.h.ctx, "KR999S99", true);  // not registered: nothing
  s.h.prompter.script(Answer::No);
  v6common::undoformlist(s.h.ctx, "KR619S01");
  EXPECT_EQ(s.names(), (QStringList{"MAINFORM", "KR619S01", "KR100S09", "KR100S17"}));
  EXPECT_TRUE(s.showing("KR100S17"));
  const ui::Message& asked = s.h.prompter.lastBox();
  EXPECT_EQ(asked.title, "Confirmation required");
  EXPECT_EQ(asked.lines, QStringList{"Discard changes?"});
  EXPECT_EQ(asked.icon, ui::Icon::Question);
  EXPECT_EQ(asked.defaultButton, Answer::No);

  s.h.prompter.script(Answer::Yes);
  v6common::undoformlist(s.h.ctx, "KR619S01");
  EXPECT_EQ(s.names(), (QStringList{"MAINFORM", "KR619S01"}));
  EXPECT_FALSE(s.showing("KR100S09"));
  EXPECT_FALSE(s.showing("KR100S17"));
}

TEST(FormRegister, ScreensOfTheFamilyKR100S30StayOpenTogether) {
  Session s;
  s.open("KR619S01");
  s.open("KR100S30A");
  s.open("KR100S30B");
  v6common::undoformlist(s.h.ctx, "KR100S30A");
  EXPECT_EQ(s.names(), (QStringList{"MAINFORM", "KR619S01", "KR100S30A", "KR100S30B"}));
  EXPECT_TRUE(s.showing("KR100S30B"));
  v6common::undoformlist(s.h.ctx, "KR619S01");
  EXPECT_EQ(s.names(), (QStringList{"MAINFORM", "KR619S01"}));
}

TEST(FormRegister, PendingGoesToTheLaterOfTwoEntriesAndAMainEntryStartsAfresh) {
  Session s;
  s.open("KR100S09");
  s.open("KR100S09");
  v6common::chgpending(s.h.ctx, "KR100S09", true);
  auto entries = v6common::readRegister(s.h.vars);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_FALSE(entries[1].pending);
  EXPECT_TRUE(entries[2].pending);
  s.open("MAINFRM4");
  EXPECT_EQ(s.names(), QStringList{"MAINFRM4"});
  // A name that is not registered prunes down to the main entry, which stays.
  s.open("KR619S01");
  v6common::undoformlist(s.h.ctx, "KR000S01");
  EXPECT_EQ(s.names(), QStringList{"MAINFRM4"});
}

TEST(FormRegister, TheTraceWritesOneLapPerCall) {
  Session s([](session::Store& v) { v.set("putraceformlogs", true); });
  s.open("KR619S01");
  s.open("KR619S02");
  v6common::undoformlist(s.h.ctx, "KR619S01");
  EXPECT_EQ(s.trace(), (std::vector<std::string>{"KR619S01 T Add 1", " F Add 1", "KR619S02 T Add 2", " F Add 2",
                                                 "KR619S02 F Rele 3", "MAINFORM T Undo 3", "KR619S01 T Undo 3",
                                                 " F Undo 3"}));
}

TEST(FormRegister, AnEntryOutlivesItsScreen) {
  Session s;
  {
    ui::Form gone(s.h.ctx, "KR619S03");
    v6common::addtoformlist(s.h.ctx, gone, "KR619S03");
  }
  auto entries = v6common::readRegister(s.h.vars);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[1].screen.isNull());
  v6common::undoformlist(s.h.ctx, "MAINFORM");  // closing what is gone does nothing
  EXPECT_EQ(s.names(), QStringList{"MAINFORM"});
}

namespace {

// A program in the programs folder that leaves a mark with its arguments.
fs::path writeProgram(const fs::path& folder, const std::string& name, const fs::path& mark) {
  fs::path p = folder / name;
  std::ofstream(p) << "#!/bin/sh\necho \"ran $#\" > '" << mark.string() << "'\n";
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

bool waitFor(const fs::path& p) {
  QElapsedTimer t;
  t.start();
  while (!fs::exists(p) || fs::file_size(p) == 0) {
    if (t.elapsed() > 10000) return false;
    QThread::msleep(20);
  }
  return true;
}

}  // namespace

TEST(DoProgramfromMenu, ClosesTheRegisteredScreensAndStartsTheProgramAsAProcess) {
  // The main entry of the sibling product's issue is closed with the rest.
  const QStringList kept{"MAINFORM", "HVPRO", "HVPIC"};
  for (auto [sysissue, main] : {std::pair{"6", "MAINFORM"}, {" CN ", "MAINFRM4"}, {"CN2", "MAINFORM"}}) {
    Session s([&](session::Store& v) { v.set("sysissue", sysissue); });
    fs::path mark = s.garden.root() / "ran";
    writeProgram(s.garden.programDir(), "cf421", mark);
    std::vector<v6common::RegisterEntry> entries;
    for (const char* n : {"MAINFRM4", "HVPRO", "HVPIC", "MAINFORM", "KR619S01", "KR619S02"}) {
      s.screens.push_back(std::make_unique<ui::Form>(s.h.ctx, n));
      s.screens.back()->show();
      entries.push_back({n, false, s.screens.back().get()});
    }
    v6common::writeRegister(s.h.vars, entries);
    s.h.data.use(s.garden.programDir(), "proglog");
    EXPECT_EQ(v6common::doProgramfromMenu(s.h.ctx, "CF421.exe"), v6common::ProgramStart::Started);
    for (const auto& screen : s.screens)
      EXPECT_EQ(screen->isVisible(), kept.contains(screen->screenName()))
          << sysissue << screen->screenName().toStdString();
    EXPECT_EQ(s.names(), QStringList{main}) << sysissue;
    EXPECT_TRUE(v6common::readRegister(s.h.vars)[0].screen.isNull());
    EXPECT_TRUE(s.h.data.aliases().empty());
    ASSERT_TRUE(waitFor(mark));
    std::ifstream in(mark);
    std::string said;
    std::getline(in, said);
    EXPECT_EQ(said, "ran 0");  // no arguments
  }
}

TEST(DoProgramfromMenu, TheNameIsAFileNameNoShellReads) {
  Session s;
  fs::path mark = s.garden.root() / "ran";
  writeProgram(s.garden.programDir(), "CF 4;21$(echo x)", mark);
  EXPECT_EQ(v6common::doProgramfromMenu(s.h.ctx, "CF 4;21$(echo x).exe"), v6common::ProgramStart::Started);
  ASSERT_TRUE(waitFor(mark));
}

TEST(DoProgramfromMenu, AMissingProgramGoesToTheErrorCatcherWithItsName) {
  Session s;
  fs::path mark = s.garden.root() / "ran";
  writeProgram(s.garden.root(), "CF421", mark);  // beside the programs folder, not in it
  for (std::string name : {"CF999.exe", "../CF421.exe", "..", ""}) {
    s.h.prompter.clear();
    EXPECT_EQ(v6common::doProgramfromMenu(s.h.ctx, QString::fromStdString(name)), v6common::ProgramStart::Failed);
    const ui::Message& told = s.h.prompter.lastBox();
    EXPECT_EQ(told.title, "Warning");
    ASSERT_FALSE(told.lines.isEmpty());
    EXPECT_EQ(told.lines[0], QString::fromStdString("Program " + name + " not found")) << name;
  }
  EXPECT_FALSE(fs::exists(mark));
  // One the user may not run.
  writeProgram(s.garden.programDir(), "CF408", mark);
  fs::permissions(s.garden.programDir() / "CF408", fs::perms::owner_read | fs::perms::owner_write);
  s.h.prompter.clear();
  EXPECT_EQ(v6common::doProgramfromMenu(s.h.ctx, "CF408.exe"), v6common::ProgramStart::Failed);
  EXPECT_TRUE(s.h.prompter.lastBox().lines.join("|").contains("Error No: 1705"));
}

TEST(DoProgramfromMenu, KeptPendingChangesStopEverything) {
  Session s;
  s.open("KR100S09");
  v6common::chgpending(s.h.ctx, "KR100S09", true);
  s.h.prompter.script(Answer::No);
  EXPECT_EQ(v6common::doProgramfromMenu(s.h.ctx, "CF421.exe"), v6common::ProgramStart::Declined);
  EXPECT_EQ(s.names(), (QStringList{"MAINFORM", "KR100S09"}));
  EXPECT_TRUE(s.showing("KR100S09"));
}

TEST(FormlistTables, MadeWhenMissingWithTheirSeedRows) {
  Session s;
  for (const char* t : {"formlist", "nodefile"}) {
    fs::remove(s.garden.programDir() / (std::string(t) + ".dbf"));
    fs::remove(s.garden.programDir() / (std::string(t) + ".cdx"));
  }
  v6common::openformlist(s.h.ctx, "SH");
  ASSERT_TRUE(s.h.data.used("formlist"));
  EXPECT_FALSE(s.h.data.area("formlist").table().exclusive());
  xbase::WorkArea& list = s.h.data.area("formlist");
  list.append({{"formname", xbase::Value::text("KR619S02")}, {"chgshowing", xbase::Value::logical(true)}});
  list.append({{"formname", xbase::Value::text("KR619S04")}});
  v6common::closformlist(s.h.ctx, "KR619S02");
  EXPECT_EQ(list.order(), "");
  list.go(1);
  EXPECT_TRUE(list.deleted());
  list.go(2);
  EXPECT_FALSE(list.deleted());
  v6common::openformlist(s.h.ctx, "EX");  // closed and opened again, alone
  EXPECT_TRUE(s.h.data.area("formlist").table().exclusive());
  s.h.data.close("formlist");
  v6common::closformlist(s.h.ctx, "KR619S04");  // not open: nothing

  v6common::openNodefile(s.h.ctx);
  v6common::openNodefile(s.h.ctx);  // open already: nothing
  xbase::WorkArea& nodes = s.h.data.area("nodefile");
  std::vector<std::string> rows;
  nodes.setOrder("key");
  for (nodes.goTop(); !nodes.eof(); nodes.skip())
    rows.push_back(std::string(xbase::trimRight(nodes.get("key").str())) + "|" +
                   std::string(xbase::trimRight(nodes.get("parent").str())) + "|" +
                   std::string(xbase::trimRight(nodes.get("text").str())) + "|" +
                   std::string(xbase::trimRight(nodes.get("progname").str())));
  EXPECT_EQ(rows, (std::vector<std::string>{"1_|0_|Programs|", "2_|0_|Tools|", "3_|1_|Import Transactions|CF421",
                                            "4_|1_|Transaction analyser|CF408", "5_|2_|Import QIF files|CF419"}));
  EXPECT_EQ(s.h.prompter.statuses(), (std::vector<QString>{"Creating table formlist", "Creating table nodefile"}));
}
