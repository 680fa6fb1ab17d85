// The surf board: kept in the program folder's surfbord between uses,
// saved on every way of closing, printed after the printer dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QProcess>
#include <QTest>
#include <memory>

#include "screens/kr619startend.h"
#include "screens/surfbord.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "ui/scriptedreportwriter.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using testsupport::Harness;

namespace {

// Shared by both tests. A test declares it before the board that open() returns, so the board is
// destroyed first, while the context and writer it points to still exist.
struct Session {
  Garden g;
  Harness h;
  ui::ScriptedReportWriter writer;
  Session() {
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    kr619::prepareSession(h.ctx, [this](const ui::TrapInput& in) { h.trapped.push_back(in); });
  }
  // Errors the trap caught are only collected while a test runs; here each one becomes a failure,
  // so no test has to check for them itself.
  ~Session() {
    for (const auto& t : h.trapped) ADD_FAILURE() << "trapped: " << t.message.toStdString();
  }
  std::unique_ptr<kr100::SURFBORD> open() {
    std::unique_ptr<kr100::SURFBORD> s(static_cast<kr100::SURFBORD*>(kr100::makeSURFBORD(h.ctx, nullptr, {})));
    s->setReportWriter(&writer);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a pointer.
    EXPECT_TRUE(s->start());
    return s;
  }
  // The board's table as another engine would read it afterwards.
  std::vector<std::string> stored() {
    // A session of its own, so the rows come from the table in the program folder and not from
    // what the harness's session holds open.
    xbase::DataSession s;
    xbase::WorkArea& wa = s.use(g.programDir(), "surfbord");
    std::vector<std::string> out;
    // Collects every row, so comparing with a one-element vector also proves that no second record
    // was added.
    for (wa.goTop(); !wa.eof(); wa.skip()) out.push_back(wa.get("surfdata").str());
    return out;
  }
};

}  // namespace

TEST(SURFBORD, FirstUseAddsARecordAndEveryWayOfClosingSavesTheText) {
  Session ses;
  enum Way { Close, Escape, CloseBox };
  int n = 0;
  // The passes share one garden, so each opens on what the one before saved: blank when n is 0,
  // "text 0" and the address when n is 1.
  for (Way way : {Close, Escape, CloseBox}) {
    auto s = ses.open();
    EXPECT_EQ(s->windowTitle(), "SURFBOARD - Use this screen for Copy and Paste ");
    EXPECT_TRUE(ses.h.data.used("surfbord"));
    EXPECT_TRUE(s->links()->isChecked());
    EXPECT_EQ(s->surfdata()->toPlainText(), n == 0 ? "" : "text " + QString::number(n - 1) + "\nhttp://x.org");
    EXPECT_EQ(s->closeButton()->text(), "Close");
    EXPECT_EQ(s->tutorialButton(), nullptr);
    EXPECT_EQ(s->flag(), nullptr);
    s->surfdata()->setPlainText("text " + QString::number(n) + "\nhttp://x.org");
    switch (way) {
      case Close: s->closeButton()->click(); break;
      case Escape: QTest::keyClick(s.get(), Qt::Key_Escape); break;
      case CloseBox: {
        QCloseEvent e;
        QApplication::sendEvent(s.get(), &e);
        break;
      }
    }
    // The board object still exists here, so it is the closing that must release the table, not
    // the destructor.
    EXPECT_FALSE(ses.h.data.used("surfbord")) << way;  // open only while the window is
    // The editor's "\n" is stored as "\r\n", and the next pass expects it back as "\n".
    EXPECT_EQ(ses.stored(), std::vector<std::string>{"text " + std::to_string(n) + "\r\nhttp://x.org"}) << way;
    ++n;
  }
  EXPECT_TRUE(ses.h.prompter.shown().empty());
  // Another engine reads the board as it was left.
  QProcess py;
  py.start("/usr/bin/python3",
           {"-c", "import sys, dbf\nt = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)\n"
                  "sys.stdout.write('|'.join(r.surfdata for r in t))",
            QString::fromStdString((ses.g.programDir() / "surfbord.dbf").string())});
  ASSERT_TRUE(py.waitForFinished(30000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  // The last pass had n = 2. A second record would show up after a '|'.
  EXPECT_EQ(py.readAllStandardOutput().toStdString(), "text 2\r\nhttp://x.org");
}

TEST(SURFBORD, PrintsTheTrimmedTextAfterTheDialogAndKeepsTheBlanksInTheTable) {
  Session ses;
  auto s = ses.open();
  s->surfdata()->setPlainText("   notes to copy  ");
  s->print();
  // ASSERT, since the lines below index jobs[0].
  ASSERT_EQ(ses.writer.jobs.size(), 1u);
  EXPECT_EQ(ses.writer.jobs[0].kind, ui::ScriptedReportWriter::Job::PrintAfterDialog);
  EXPECT_EQ(ses.writer.jobs[0].report, "surfbord");
  EXPECT_EQ(ses.writer.jobs[0].rows[0][0].str(), "notes to copy");
  ses.writer.dialogAnswer = false;  // the printer dialog cancelled
  s->print();
  // Still the one job from the first print: a cancelled dialog adds none.
  EXPECT_EQ(ses.writer.jobs.size(), 1u);
  s->close();
  // Three leading and two trailing blanks survive, so trimming touched only the printed copy.
  EXPECT_EQ(ses.stored(), std::vector<std::string>{"   notes to copy  "});
}
