#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <sstream>

#include "common/krprocs/appcontrol.h"
#include "common/krprocs/errfile.h"
#include "common/krprocs/errormap.h"
#include "common/krprocs/traps.h"
#include "support/fakescreens.h"
#include "ui/vars.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/strings.h"
#include "xbase/testutil.h"

using krprocs::TrapOutcome;
using testsupport::Harness;

namespace {

namespace fs = std::filesystem;

const QString kBlank10(10, ' ');

// A prompter that notes, at each message box, how many rows the error log
// holds and which tables are open.
class WatchingPrompter : public ui::ScriptedPrompter {
 public:
  std::function<void()> atBox;
  ui::Answer ask(const ui::Message& m) override {
    if (atBox) atBox();
    return ui::ScriptedPrompter::ask(m);
  }
};

struct LogRow {
  std::string program;
  double errnum;
  std::string ermesage;
  double linenumb;
  std::string progcode;
  std::string progproc;
  int32_t errdate;
  std::string errtime;
};

std::vector<LogRow> logRows(const fs::path& folder) {
  std::vector<LogRow> rows;
  if (xbase::findFile(folder, "errfile", ".dbf").empty()) return rows;
  xbase::DataSession s;
  xbase::WorkArea& wa = s.use(folder, "errfile");
  auto text = [&](const char* f) { return std::string(xbase::trimRight(wa.get(f).str())); };
  for (wa.goTop(); !wa.eof(); wa.skip())
    rows.push_back({text("program"), wa.get("errnum").num(), text("ermesage"), wa.get("linenumb").num(),
                    text("progcode"), text("progproc"), wa.get("errdate").julian(), wa.get("errtime").str()});
  return rows;
}

// A program session with two tables open and the host's shutdown state.
struct TrapSession {
  testutil::TempDir program;
  testutil::TempDir dataDir;
  Harness h;
  WatchingPrompter prompter;
  ui::Context ctx{h.vars, h.data, prompter, h.opener, h.dispatcher, h.hooks};
  krprocs::ScriptedAppControl app;

  // What the shutdown window found in the session.
  bool shownPudoshutcode = true;
  session::Array shownPfrms;

  explicit TrapSession(const QString& callcode = kBlank10) {
    h.vars.set("progspath", program.path().string());
    h.vars.set("progname", "KR619");
    h.vars.set("callcode", callcode.toStdString());
    h.vars.set("newerror", false);
    h.vars.set("pudoshutcode", true);
    h.vars.set("supportSite", "help@hortiva.example");
    session::Array& pfrms = h.vars.createArray("pfrms", 3, 2);
    pfrms.setRow(1, {"MAINFORM", false});
    pfrms.setRow(2, {"KR619S01", false});
    pfrms.setRow(3, {"KR619S02", true});
    for (const char* t : {"genstru", "gendata"})
      h.data.createTable(dataDir / (std::string(t) + ".dbf"), {{"genuscd", 'N', 10, 0}}, t);
    app.onShow = [this] {
      shownPudoshutcode = h.vars.logical("pudoshutcode");
      shownPfrms = h.vars.array("pfrms");
    };
  }

  static ui::TrapInput input(int errnum) {
    return {"KR619", errnum, "the engine's message", 42, "USE (fipath+'genstru')", "KR619S01.Load"};
  }
};

struct TrapCase {
  const char* name;
  int errnum;
  QString callcode;
  bool logged;  // a row in errfile, every table closed
  TrapOutcome outcome;
  bool newerror;
  QStringList lines;
};

const QStringList kSystemError{"SYSTEM ERROR. See Error File for details"};

const TrapCase kTrapCases[] = {
    {"PrinterNotReady", 125, kBlank10, false, TrapOutcome::GoOn, false, {"Printer is not ready"}},
    {"PrinterNotReadyIgnoresCallcode", 125, "ALLOWGOBACK", false, TrapOutcome::GoOn, false, {"Printer is not ready"}},
    {"BadPathAllowGoBack", 202, "ALLOWGOBACK", false, TrapOutcome::GoOn, false,
     {"Most recently used photos folder not found", "", "Drive may not be connected", "",
      "Hortiva Vantor will now allow you to choose a photo from another folder"}},
    {"BadPathBadStartFolder", 202, "BADSTARTFOLDER", false, TrapOutcome::GoOn, false,
     {"The START folder is Invalid.", "", "Hortiva Vantor will use another setting"}},
    {"BadPathBlankCallcode", 202, kBlank10, true, TrapOutcome::ShutDown, false, kSystemError},
    {"BadPathCallcodeMustMatchExactly", 202, "BADSTARTFOLDER ", true, TrapOutcome::ShutDown, false, kSystemError},
    {"BadPathCallcodeCaseCounts", 202, "allowgoback", true, TrapOutcome::ShutDown, false, kSystemError},
    {"AccessDenied", 1705, kBlank10, true, TrapOutcome::GoOn, true,
     {"File access is denied", "", "Check if Hortiva Vantor files are in use in another session"}},
    {"AccessDeniedWithAllowGoBack", 1705, "ALLOWGOBACK", true, TrapOutcome::GoOn, true,
     {"File access is denied", "", "Check if Hortiva Vantor files are in use in another session"}},
    {"Hyperlink", 1881, kBlank10, true, TrapOutcome::GoOn, true, {"Error in hyperlink", "", "Edit the hyperlink"}},
    {"DeviceNotReady", 1002, kBlank10, true, TrapOutcome::ShutDown, false,
     {"Device is not ready", "", "Check if CD has been inserted in the correct drive"}},
    {"ErrorWriting", 1105, kBlank10, true, TrapOutcome::ShutDown, false,
     {"Error writing record ", "", "To update files on a CD drive you must use a Rewritable drive"}},
    {"ReadOnlyMedia", 111, kBlank10, true, TrapOutcome::ShutDown, false,
     {"Critical Error:", "", "You cannot change the files on this media e.g. CD"}},
    {"FileDoesNotExist", 1, kBlank10, true, TrapOutcome::ShutDown, false,
     {"File does not exist on this Drive or in this Directory", "-OR-", "Server is not ready", "",
      "If attempting to read from CD check if correct CD has been inserted"}},
    {"NotATable", 15, kBlank10, true, TrapOutcome::ShutDown, false, kSystemError},
    {"ReadFailureIsDeviceNotReady", xbase::kErrorReading, kBlank10, true, TrapOutcome::ShutDown, false,
     {"Device is not ready", "", "Check if CD has been inserted in the correct drive"}},
};

class ErrtrapaCases : public ::testing::TestWithParam<TrapCase> {};

}  // namespace

TEST_P(ErrtrapaCases, ExplainsLogsAndGoesOnOrShutsDown) {
  const TrapCase& c = GetParam();
  TrapSession s(c.callcode);
  size_t rowsAtBox = 99;
  size_t tablesAtBox = 99;
  s.prompter.atBox = [&] {
    rowsAtBox = logRows(s.program.path()).size();
    tablesAtBox = s.h.data.aliases().size();
  };

  TrapOutcome outcome = krprocs::errtrapa(s.ctx, s.app, TrapSession::input(c.errnum));

  EXPECT_EQ(outcome, c.outcome);
  ASSERT_EQ(s.prompter.boxes().size(), 1u);
  const ui::Message& box = s.prompter.lastBox();
  EXPECT_EQ(box.lines, c.lines);
  EXPECT_EQ(box.title, "Warning");
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(box.buttons, ui::Buttons::Ok);
  // The row is written, and the tables closed, before the message shows.
  EXPECT_EQ(rowsAtBox, c.logged ? 1u : 0u);
  EXPECT_EQ(tablesAtBox, c.logged ? 0u : 2u);
  EXPECT_EQ(s.h.data.aliases().size(), c.logged ? 0u : 2u);
  EXPECT_EQ(s.h.vars.logical("newerror"), c.newerror);

  if (c.outcome == TrapOutcome::GoOn) {
    EXPECT_TRUE(s.app.calls.empty());
    EXPECT_TRUE(s.h.vars.logical("pudoshutcode"));
    EXPECT_EQ(s.h.vars.array("pfrms").rows(), 3u);
  } else {
    EXPECT_EQ(s.app.calls, (std::vector<std::string>{"closeAllWindows", "showShutdownWindow", "quit 4"}));
    EXPECT_FALSE(s.shownPudoshutcode);
    ASSERT_EQ(s.shownPfrms.rows(), 1u);
    ASSERT_EQ(s.shownPfrms.cols(), 2u);
    EXPECT_EQ(s.shownPfrms(1, 1), session::Value("MAINFORM"));
    EXPECT_EQ(s.shownPfrms(1, 2), session::Value(false));
    EXPECT_FALSE(s.h.vars.logical("pudoshutcode"));
  }
}

INSTANTIATE_TEST_SUITE_P(Errtrapa, ErrtrapaCases, ::testing::ValuesIn(kTrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Errtrapa, LogRowHoldsTheInputsCutTo100AndTheTimeOfTheError) {
  TrapSession s;
  ui::TrapInput in = TrapSession::input(1705);
  in.message = QString(150, 'm');
  in.statement = QString(90, 's') + QString(60, 't');
  QDate dayBefore = QDate::currentDate();
  krprocs::errtrapa(s.ctx, s.app, in);
  krprocs::errtrapa(s.ctx, s.app, TrapSession::input(1881));
  QDate dayAfter = QDate::currentDate();

  std::vector<LogRow> rows = logRows(s.program.path());
  ASSERT_EQ(rows.size(), 2u);
  const LogRow& r = rows[0];
  EXPECT_EQ(r.program, "KR619");
  EXPECT_EQ(r.errnum, 1705);
  EXPECT_EQ(r.ermesage, std::string(100, 'm'));
  EXPECT_EQ(r.linenumb, 42);
  EXPECT_EQ(r.progcode, std::string(90, 's') + std::string(10, 't'));
  EXPECT_EQ(r.progproc, "KR619S01.Load");
  EXPECT_GE(r.errdate, xbase::julianDay(dayBefore.year(), dayBefore.month(), dayBefore.day()));
  EXPECT_LE(r.errdate, xbase::julianDay(dayAfter.year(), dayAfter.month(), dayAfter.day()));
  EXPECT_TRUE(QRegularExpression("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")
                  .match(QString::fromStdString(r.errtime))
                  .hasMatch())
      << r.errtime;
  EXPECT_EQ(rows[1].errnum, 1881);
}

TEST(Errtrapa, LogsTheNumberItTranslatedTheEnginesLockFailureTo) {
  TrapSession s;
  krprocs::errtrapa(s.ctx, s.app, TrapSession::input(xbase::kFileLocked));
  std::vector<LogRow> rows = logRows(s.program.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].errnum, xbase::kFileInUse);
  EXPECT_EQ(s.prompter.lastBox().lines, kSystemError);
}

TEST(Errtrapa, CreatesTheErrorLogWithItsLayout) {
  TrapSession s;
  krprocs::errtrapa(s.ctx, s.app, TrapSession::input(1705));
  xbase::DataSession d;
  xbase::WorkArea& wa = d.use(s.program.path(), "errfile");
  struct Want {
    const char* name;
    char type;
    int width;  // 0: any
  };
  for (const Want& w : {Want{"program", 'C', 0}, Want{"errnum", 'N', 0}, Want{"ermesage", 'C', 100},
                        Want{"linenumb", 'N', 0}, Want{"progcode", 'C', 100}, Want{"progproc", 'C', 0},
                        Want{"errdate", 'D', 8}, Want{"errtime", 'C', 8}}) {
    int i = wa.table().fieldIndex(w.name);
    ASSERT_GE(i, 0) << w.name;
    EXPECT_EQ(wa.table().field(i).type, w.type) << w.name;
    if (w.width) {
      EXPECT_EQ(wa.table().field(i).width, w.width) << w.name;
    }
  }
}

TEST(Errtrapa, FitsTextsToAnOlderLogsNarrowerFields) {
  TrapSession s;
  {
    // A log another program made: narrow fields and no time field.
    xbase::DataSession d;
    d.createTable(s.program / "errfile.dbf",
                  {{"program", 'C', 5, 0}, {"errnum", 'N', 5, 0}, {"ermesage", 'C', 20, 0}, {"progproc", 'C', 8, 0}},
                  "errfile");
  }
  krprocs::errtrapa(s.ctx, s.app, TrapSession::input(1705));
  xbase::DataSession d;
  xbase::WorkArea& wa = d.use(s.program.path(), "errfile");
  ASSERT_EQ(wa.recCount(), 1u);
  wa.goTop();
  EXPECT_EQ(wa.get("ermesage").str(), "the engine's message");
  EXPECT_EQ(wa.get("progproc").str(), "KR619S01");
  EXPECT_EQ(wa.get("errnum").num(), 1705);
}

namespace {

struct UnwritableCase {
  const char* name;
  int errnum;
  TrapOutcome outcome;
};

class UnwritableLog : public ::testing::TestWithParam<UnwritableCase> {};

}  // namespace

// The log may be damaged, or its folder gone: the message still shows, the
// program goes on or ends as for any error, and the error is reported on
// the standard error stream.
TEST_P(UnwritableLog, MessageStillShownAndFailureReported) {
  const UnwritableCase& c = GetParam();
  for (bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged errfile" : "missing folder");
    TrapSession s;
    fs::path damagedFile = s.program / "errfile.dbf";
    const std::string garbage = "this is not a table at all";
    if (damaged)
      testutil::writeFile(damagedFile, garbage);
    else
      s.h.vars.set("progspath", (s.program / "gone" / "away").string());

    std::ostringstream err;
    std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
    TrapOutcome outcome = krprocs::errtrapa(s.ctx, s.app, TrapSession::input(c.errnum));
    std::cerr.rdbuf(old);

    EXPECT_EQ(outcome, c.outcome);
    ASSERT_EQ(s.prompter.boxes().size(), 1u);
    EXPECT_TRUE(s.h.data.aliases().empty());
    std::string report = err.str();
    EXPECT_NE(report.find("KR619: error " + std::to_string(c.errnum) + " could not be logged"), std::string::npos)
        << report;
    EXPECT_NE(report.find("the engine's message"), std::string::npos) << report;
    EXPECT_NE(report.find("KR619S01.Load"), std::string::npos) << report;
    if (damaged) {
      EXPECT_EQ(testutil::readFile(damagedFile), garbage);  // never replaced
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Errtrapa, UnwritableLog,
                         ::testing::Values(UnwritableCase{"GoOn", 1705, TrapOutcome::GoOn},
                                           UnwritableCase{"ShutDown", 1, TrapOutcome::ShutDown}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandardTrap, NeedsAnApplicationControl) {
  Harness h;
  krprocs::AppControl* before = krprocs::setAppControl(nullptr);
  EXPECT_THROW(krprocs::standardTrap(h.ctx), std::logic_error);
  krprocs::setAppControl(before);
}

TEST(StandardTrap, InstalledWithTheDispatcherItEndsTheProgramOnAWriteToReadOnlyMedia) {
  TrapSession s;
  krprocs::AppControl* before = krprocs::setAppControl(&s.app);
  s.h.dispatcher.install(krprocs::standardTrap(s.ctx), [&] { return ui::vars::text(s.h.vars, "progname"); });
  // genstru on media that refuses writes: the engine opens it read-only.
  s.h.data.area("genstru").appendBlank();
  s.h.data.close("genstru");
  xbase::WorkArea& stru = s.h.data.use(s.dataDir.path(), "genstru", {}, {false, true});
  stru.goTop();
  bool ok = s.h.dispatcher.run("KR619S02.cmdAdd.Click", [&] {
    UI_STEP("REPLACE genstru.genuscd");
    stru.replace("genuscd", xbase::Value::number(7));
  });
  krprocs::setAppControl(before);

  EXPECT_FALSE(ok);
  EXPECT_TRUE(s.h.trapped.empty());  // nothing reached the fallback
  std::vector<LogRow> rows = logRows(s.program.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].program, "KR619");
  EXPECT_EQ(rows[0].errnum, 111);
  EXPECT_EQ(rows[0].ermesage, "table is read-only: " + (s.dataDir / "genstru.dbf").string());
  EXPECT_EQ(rows[0].progcode, "REPLACE genstru.genuscd");
  EXPECT_EQ(rows[0].progproc, "KR619S02.cmdAdd.Click");
  EXPECT_GT(rows[0].linenumb, 0);
  EXPECT_EQ(s.prompter.lastBox().lines.value(0), "Critical Error:");
  EXPECT_EQ(s.app.calls.back(), "quit 4");
}

TEST(Errtrapb, SetsTheFlagAndTheDescription) {
  const std::pair<int, const char*> cases[] = {
      {13, "Alias not found."},
      {15, "Not a table/DBF"},
      {19, "Index file does not match table"},
      {5, "Problem with Index. Err No 5"},
      {41, "Memo file is missing/invalid"},
      {114, "Index does not match table."},
      {1707, "Structural CDX file not found"},
      {26, "Table is not ordered (cdx is missing)"},
      {1, "File does not exist"},
      {1002, "I/O failure. Check if CD is inserted"},
      {xbase::kErrorReading, "I/O failure. Check if CD is inserted"},
      {999, "Error Number        999"},
      {1705, "Error Number       1705"},
      {1234567890, "Error Number 1234567890"},
  };
  for (const auto& [errnum, description] : cases) {
    Harness h;
    krprocs::errtrapb(h.ctx, TrapSession::input(errnum));
    EXPECT_TRUE(h.vars.logical("errtrapped")) << errnum;
    EXPECT_EQ(h.vars.text("ermesag"), description) << errnum;
    EXPECT_TRUE(h.prompter.shown().empty());
  }
}

TEST(ErrtrapFileInUse, WarnsSetsTheFlagAndReturnsTheText) {
  const std::pair<int, QString> cases[] = {
      {3, "Operation cancelled. File is in use"},
      {xbase::kFileLocked, "Operation cancelled. File is in use"},
      {1705, "Operation cancelled. File cannot be opened"},
      {1, "Operation cancelled. File cannot be opened"},
  };
  for (const auto& [errnum, text] : cases) {
    Harness h;
    EXPECT_EQ(krprocs::errtrapFileInUse(h.ctx, TrapSession::input(errnum)), text);
    EXPECT_TRUE(h.vars.logical("errtrapd"));
    ASSERT_EQ(h.prompter.boxes().size(), 1u);
    EXPECT_EQ(h.prompter.lastBox().lines, QStringList{text});
    EXPECT_EQ(h.prompter.lastBox().title, "Warning");
    EXPECT_EQ(h.prompter.lastBox().icon, ui::Icon::Question);
    EXPECT_EQ(h.prompter.lastBox().buttons, ui::Buttons::Ok);
  }
}

TEST(Etrap, SetsItsFlagAndNothingElse) {
  Harness h;
  krprocs::etrap(h.ctx);
  EXPECT_TRUE(h.vars.logical("etrapped"));
  EXPECT_EQ(h.vars.names(), std::vector<std::string>{"etrapped"});
  EXPECT_TRUE(h.prompter.shown().empty());
}

TEST(Errtrap46, EmailNotSentClosesByItselfOtherErrorsShowTheDetails) {
  Harness h;
  ui::TrapInput in = TrapSession::input(1429);
  krprocs::errtrap46(h.ctx, in, "report.txt");
  ui::Message notSent = h.prompter.lastBox();
  EXPECT_EQ(notSent.lines, QStringList{"Email was not sent. Cancelled"});
  EXPECT_EQ(notSent.title, "Information");
  EXPECT_EQ(notSent.icon, ui::Icon::Question);
  EXPECT_EQ(notSent.timeoutMs, 1000);

  in.errnum = 1705;
  krprocs::errtrap46(h.ctx, in, "report.txt");
  const ui::Message& other = h.prompter.lastBox();
  EXPECT_EQ(other.lines, (QStringList{"Error trapped. In error trapping routine", "error()=       1705",
                                      "Error message= the engine's message", "Line No=         42"}));
  EXPECT_EQ(other.title, "Warning");
  EXPECT_EQ(other.icon, ui::Icon::Question);
  EXPECT_EQ(other.timeoutMs, 0);
}

TEST(ErrtrapTEST, ShowsStatementMessageAndRoutine) {
  Harness h;
  krprocs::errtrapTEST(h.ctx, TrapSession::input(12));
  EXPECT_EQ(h.prompter.lastBox().lines, (QStringList{"Error trapped", "", "USE (fipath+'genstru')", "",
                                                     "the engine's message", "", "KR619S01.Load"}));
  EXPECT_EQ(h.prompter.lastBox().title, "Warning");
  EXPECT_EQ(h.prompter.lastBox().icon, ui::Icon::Exclamation);
}

TEST(Menuertrap, ShowsTheDetailLinesAndSetsTheFlag) {
  ui::TrapInput in = TrapSession::input(13);
  in.statement = QString(120, 'x');
  const QStringList head{"Error executing MENU code. Error using nodefile file", "", QString(100, 'x'), "",
                         "the engine's message", "", ""};
  const std::pair<int, QStringList> cases[] = {
      {13, {"Alias not found.", "Error Number         13"}},
      {1002, {"I/O failure. Check if CD is inserted", "Error Number       1002"}},
      {999, {"Error Number        999"}},
  };
  for (const auto& [errnum, detail] : cases) {
    Harness h;
    in.errnum = errnum;
    krprocs::menuertrap(h.ctx, in, "nodefile");
    ASSERT_EQ(h.prompter.boxes().size(), 1u);
    EXPECT_EQ(h.prompter.lastBox().lines, head + detail) << errnum;
    EXPECT_EQ(h.prompter.lastBox().title, "Warning");
    EXPECT_EQ(h.prompter.lastBox().icon, ui::Icon::Exclamation);
    EXPECT_TRUE(h.vars.logical("errtrapd"));
  }
}

namespace {

struct CatcherCase {
  const char* edition;  // nullptr: no vantorcode
  int errnum;
  QStringList lines;
};

QStringList notFound(const QString& product, const QString& site) {
  return {"Program KR650 not found", "", "Click on " + product + " on the Web button",
          "to hyperlink to the " + site + " web site. On the web site,",
          "navigate to Program Updates and download program: KR650"};
}

}  // namespace

TEST(Errcatcher, TextsByEditionAndError) {
  const QStringList unexpected{"Unexpected Error. Cannot resolve in the KRPROCS Error Catcher", "",
                               "Please report problem and following error number to help@hortiva.example",
                               "Error No: 1705"};
  const CatcherCase cases[] = {
      {"I", 1, notFound("Hortiva Vantor", "Hortiva Vantor")},
      {"P", 1, notFound("Hortiva Vantor", "Hortiva Vantor")},
      {nullptr, 1, notFound("Hortiva Vantor", "Hortiva Vantor")},
      {"B", 1, notFound("Tessaly", "Product Support")},
      {"X", 1,
       {"Unexpected Error. Cannot resolve in KRPROCS Error Catcher for this VantorCode", "",
        "Please report problem and following error number to help@hortiva.example", "Error No: 1"}},
      {"I", 1705, unexpected},
      {"B", 1705, unexpected},
  };
  for (const CatcherCase& c : cases) {
    Harness h;
    h.vars.set("supportSite", "help@hortiva.example");
    if (c.edition) h.vars.set("vantorcode", c.edition);
    krprocs::errcatcher(h.ctx, c.errnum, "KR650");
    ASSERT_EQ(h.prompter.boxes().size(), 1u);
    EXPECT_EQ(h.prompter.lastBox().lines, c.lines) << (c.edition ? c.edition : "none") << " " << c.errnum;
    EXPECT_EQ(h.prompter.lastBox().title, "Warning");
    EXPECT_EQ(h.prompter.lastBox().icon, ui::Icon::Exclamation);
  }
}

TEST(Errcatch204, UpgradeProgramMissingOrUnexpected) {
  for (const char* edition : {"I", "B"}) {
    Harness h;
    h.vars.set("vantorcode", edition);
    h.vars.set("supportSite", "help@hortiva.example");
    krprocs::errcatch204(h.ctx, 1, "KR204");
    EXPECT_EQ(h.prompter.lastBox().lines,
              (QStringList{"Upgrade program not found", "", "This program is not required by new customers", "",
                           "If you need to upgrade:",
                           "Click on the Hortiva Vantor on the Web - KR153 button to visit our Product support website",
                           "Look for the topic: Upgrading to Hortiva Vantor Pro. You will find a link to the Upgrade "
                           "BUY page",
                           "Thank you for supporting this project"}));
    krprocs::errcatch204(h.ctx, 1429, "KR204");
    EXPECT_EQ(h.prompter.lastBox().lines,
              (QStringList{"Unexpected Error.", "",
                           "Please report problem and following error number to help@hortiva.example",
                           "Error No: 1429"}));
    EXPECT_EQ(h.prompter.lastBox().title, "Warning");
    EXPECT_EQ(h.prompter.lastBox().icon, ui::Icon::Exclamation);
  }
}

TEST(ErrorMap, PlatformFailuresBecomeTheTrapsNumbers) {
  using F = QFileDevice;
  EXPECT_EQ(krprocs::trapNumber(xbase::kFileLocked), 3);
  EXPECT_EQ(krprocs::trapNumber(xbase::kRecordLocked), 3);
  EXPECT_EQ(krprocs::trapNumber(xbase::kErrorReading), 1002);
  for (int kept : {1, 3, 5, 13, 15, 19, 26, 41, 111, 114, 125, 202, 1002, 1105, 1429, 1705, 1707, 1881, 1943})
    EXPECT_EQ(krprocs::trapNumber(kept), kept);

  EXPECT_EQ(krprocs::fileErrorNumber(F::OpenError, false, false), 1);
  EXPECT_EQ(krprocs::fileErrorNumber(F::OpenError, false, true), 1705);
  EXPECT_EQ(krprocs::fileErrorNumber(F::OpenError, true, true), 1705);
  EXPECT_EQ(krprocs::fileErrorNumber(F::PermissionsError, true, true), 1705);
  EXPECT_EQ(krprocs::fileErrorNumber(F::ReadError, false, true), 1002);
  EXPECT_EQ(krprocs::fileErrorNumber(F::WriteError, true, true), 1105);
  EXPECT_EQ(krprocs::fileErrorNumber(F::ResourceError, true, true), 1105);
  EXPECT_EQ(krprocs::fileErrorNumber(F::RemoveError, true, false), 1);
  EXPECT_EQ(krprocs::fileErrorNumber(F::UnspecifiedError, true, true), 1105);
  EXPECT_EQ(krprocs::fileErrorNumber(F::UnspecifiedError, false, true), 1002);

  EXPECT_EQ(krprocs::processErrorNumber(QProcess::FailedToStart, false), 1);
  EXPECT_EQ(krprocs::processErrorNumber(QProcess::FailedToStart, true), 1705);
  EXPECT_EQ(krprocs::processErrorNumber(QProcess::Crashed, true), xbase::kUnexpected);
}
