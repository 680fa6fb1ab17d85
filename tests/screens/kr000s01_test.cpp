// The help window: what a user, an author and a translator see and save,
// the boxes' places, live links, and the printed help text.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <memory>

#include "screens/kr000s01.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/tempdir.h"
#include "ui/scriptedreportwriter.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

// Drives the help window against a small set of tables and checks what it shows, stores, links and
// prints. Help seeds one language row and three messages, applies the host variables for those
// folders, and opens a window on a message code. A test sets its session variables before calling
// open(), since the code and the variables have to be in place when start() runs. Results are then
// read from the widgets, the recorded prompter boxes, the report jobs, or through stored(), which
// reads the table in a data session of its own. Two tests call the geometry and link functions
// without a window.
struct Help {
  Garden g;
  Harness h;
  Help() {
    g.add("language", {{"altlangno", Value::number(4)}, {"olangname", Value::text("Deutsch")},
                       {"pendingmsg", Value::text("Übersetzung folgt")}}, true);
    message("KR019S0101", "Pick a genus. See www.hortiva.example/genera.", "Wählen Sie eine Gattung.");
    message("KR019S0201", "Hortiva Vantor lists the divisions.", "");
    message("KR019S0202", "", "Nur Deutsch");
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    h.data.setDeletedHidden(true);
  }
  // An empty main or other text still makes a row, so a test can tell a missing translation from a
  // missing record.
  void message(const std::string& code, const std::string& main, const std::string& other) {
    g.add("messages", {{"callcode", Value::text(code)}, {"altlangno", Value::number(4)},
                       {"mesage", Value::text(main)}, {"omesage", Value::text(other)}}, true);
  }
  // callcode is set before the window is made, because start() takes no argument and the code
  // reaches the window through h.vars. A false return from start() fails the test here, but the
  // window is still handed back.
  std::unique_ptr<kr000::KR000S01> open(const std::string& code) {
    h.vars.set("callcode", code);
    auto w = std::make_unique<kr000::KR000S01>(h.ctx);
    EXPECT_TRUE(w->start());
    return w;
  }
  std::pair<std::string, std::string> stored(const std::string& code) {
    xbase::DataSession fresh;
    xbase::WorkArea& m = fresh.use(g.programDir(), "messages");
    for (m.goTop(); !m.eof(); m.skip())
      if (m.get("callcode").str().rfind(code, 0) == 0) return {m.get("mesage").str(), m.get("omesage").str()};
    return {"<none>", "<none>"};
  }
};

}  // namespace

// The stored text says "Hortiva Vantor"; with vantorcode "B" the box must say "Tessaly" instead.
// The name is swapped for display, and without hortivaguy neither save button shows.
TEST(KR000S01, AUserReadsTheTextOfTheSessionsLanguageWithTheEditionsName) {
  Help t;
  t.h.vars.set("vantorcode", std::string("B"));
  auto w = t.open("KR019S0201");
  EXPECT_EQ(w->windowTitle(), "Help Message  -  KR000S01");
  EXPECT_EQ(w->mesage()->text(), "Tessaly lists the divisions.");
  EXPECT_FALSE(w->mesage()->editable());
  EXPECT_FALSE(w->masterEdit()->isVisibleTo(w.get()));
  EXPECT_FALSE(w->cmdChange2()->isVisibleTo(w.get()));
  EXPECT_FALSE(w->oMesage()->isVisibleTo(w.get()));
  // The second language with no translation shows an empty box; a code
  // without a message too, and nothing is written for a user.
  t.h.vars.set("PA_altlang", true);
  EXPECT_EQ(t.open("KR019S0201")->mesage()->text(), "");
  EXPECT_EQ(t.open("KR019S0299")->mesage()->text(), "");
  EXPECT_EQ(t.stored("KR019S0299").first, "<none>");
  EXPECT_TRUE(t.h.prompter.boxes().empty());
}

// Opening an unknown code with hortivaguy set adds the row at once, with both texts blank. The
// notice in the box is not stored. Saving writes the typed text with its line break turned into CR
// LF, and fills the other language from pendingmsg in the language row.
TEST(KR000S01, AnAuthorCreatesAMissingMessageAndSavesItWithThePendingTranslation) {
  Help t;
  t.h.vars.set("hortivaguy", true);
  auto w = t.open("KR019S0203");
  EXPECT_EQ(w->windowTitle(), "Help Message  -  KR000S01    KR019S0203");
  EXPECT_EQ(w->mesage()->text(),
            "Message to HORTIVA GUY\nThis record did not exist but has been created.\nEdit as required and save");
  EXPECT_EQ(t.stored("KR019S0203"), std::make_pair(std::string(), std::string()));  // made at once
  ASSERT_TRUE(w->mesage()->editable());
  w->mesage()->setPlainText("Adds a division.\nLine two");
  w->masterEdit()->click();
  EXPECT_EQ(t.stored("KR019S0203"),
            std::make_pair(std::string("Adds a division.\r\nLine two"), std::string("Übersetzung folgt")));
  const ui::Message& box = t.h.prompter.lastBox();
  EXPECT_EQ(box.title, "Confirmation");
  EXPECT_EQ(box.lines, QStringList{"Message Text has been saved"});
  EXPECT_EQ(box.icon, ui::Icon::Question);
  EXPECT_EQ(box.timeoutMs, 400);
  EXPECT_FALSE(w->isVisible());
}

// flagClick() turns the window to the second language without reloading the box, so the next save
// goes to omesage. The row starts with an empty mesage and "Nur Deutsch"; afterwards mesage holds
// "Translation pending" and omesage the typed text.
TEST(KR000S01, TheFlagDecidesWhichLanguageTheAuthorsSaveWrites) {
  Help t;
  t.h.vars.set("hortivaguy", true);
  t.h.vars.set("puShowflag", true);
  t.h.vars.set("eflag", 1);
  t.h.vars.set("oflag", 2);
  auto w = t.open("KR019S0202");
  ASSERT_FALSE(w->altlang());
  w->flagClick();  // to the second language: the box keeps what it loaded
  EXPECT_TRUE(w->altlang());
  EXPECT_TRUE(w->windowTitle().endsWith("    KR019S0202"));
  EXPECT_EQ(w->mesage()->text(), "");
  w->mesage()->setPlainText("Neuer Text");
  w->masterEditClick();
  EXPECT_EQ(t.stored("KR019S0202"), std::make_pair(std::string("Translation pending"), std::string("Neuer Text")));
}

// With puShowBoth the first box keeps the English text even though PA_altlang is true, and the
// second box takes the translation. Without hortivaguy the button for the translation shows and
// the author's button stays hidden.
TEST(KR000S01, SideBySideShowsBothLanguagesAndSavesATranslationOnTheSecondTry) {
  Help t;
  t.h.vars.set("puShowBoth", true);
  t.h.vars.set("PA_altlang", true);
  auto w = t.open("KR019S0101");
  w->resize(800, 400);
  EXPECT_EQ(w->mesage()->text(), "Pick a genus. See www.hortiva.example/genera.");  // English all the same
  EXPECT_EQ(w->oMesage()->text(), "Wählen Sie eine Gattung.");
  EXPECT_TRUE(w->cmdChange2()->isVisibleTo(w.get()));
  EXPECT_FALSE(w->masterEdit()->isVisibleTo(w.get()));
  w->show();
  // Lets the pending show and resize events run, so that the boxes have their final places before
  // they are measured.
  QTest::qWait(0);
  EXPECT_EQ(w->mesage()->geometry().x(), 3);
  // Measured against the window's real width, so the check holds even if the window doesn't end up
  // 800 wide. At 800 the first box is 397 wide and the second starts at 402.
  EXPECT_EQ(w->mesage()->width(), w->width() / 2 - 3);
  EXPECT_EQ(w->oMesage()->geometry().x(), w->width() / 2 + 2);
  EXPECT_TRUE(w->oMesage()->isVisible());
  // The box to read is drawn as read-only, the one to type in is not.
  EXPECT_EQ(w->mesage()->palette().color(QPalette::Base), w->mesage()->palette().color(QPalette::Window));
  EXPECT_NE(w->oMesage()->palette().color(QPalette::Base), w->oMesage()->palette().color(QPalette::Window));

  // Text made of blanks counts as no translation: the window asks again, stays open and leaves the
  // stored text alone. The second try is saved without the blanks around it, and the window
  // closes.
  w->oMesage()->setPlainText("   ");
  w->change2Click();
  EXPECT_EQ(t.h.prompter.lastBox().lines, QStringList{"Enter your translation text and try again"});
  EXPECT_EQ(t.h.prompter.lastBox().title, "Information");
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(t.stored("KR019S0101").second, "Wählen Sie eine Gattung.");
  w->oMesage()->setPlainText("  Wählen Sie bitte eine Gattung. ");
  w->change2Click();
  EXPECT_EQ(t.stored("KR019S0101").second, "Wählen Sie bitte eine Gattung.");
  EXPECT_EQ(t.h.prompter.lastBox().lines, QStringList{"Message Text has been saved"});
  EXPECT_FALSE(w->isVisible());
}

// Here altlang() is true, which with a single box would send the author's save to omesage. Side by
// side, the first box holds English, so its save must go to mesage and leave the German text as it
// was.
TEST(KR000S01, SideBySideTheAuthorsSaveKeepsTheFirstBoxsEnglishOutOfTheTranslation) {
  Help t;
  t.h.vars.set("puShowBoth", true);
  t.h.vars.set("hortivaguy", true);
  t.h.vars.set("PA_altlang", true);  // the flag is hidden: the window works in the second language
  auto w = t.open("KR019S0101");
  ASSERT_TRUE(w->altlang());
  w->resize(800, 400);
  w->show();
  QTest::qWait(0);
  // Each save stands under its own box.
  EXPECT_LT(w->masterEdit()->geometry().right(), w->width() / 2);
  EXPECT_GE(w->cmdChange2()->geometry().x(), w->width() / 2);
  EXPECT_LT(w->masterEdit()->geometry().y(), w->uglink()->geometry().y());
  w->mesage()->setPlainText("Pick a genus from the list.");
  w->masterEditClick();
  EXPECT_EQ(t.stored("KR019S0101"),
            std::make_pair(std::string("Pick a genus from the list."), std::string("Wählen Sie eine Gattung.")));
}

// Checks the arithmetic without a window. At 600 with both boxes, the first covers 3 to 300 and
// the second starts at 600 / 2 + 2 = 302 with the same width of 297. The odd width 801 halves to
// 400, giving 397 and 402. A single box gets 600 - 5 = 595, and the second box's values are zero.
TEST(KR000S01, TheBoxesFollowTheWindowsWidth) {
  struct Case {
    int width;
    bool both;
    kr000::HelpBoxesGeometry want;
  };
  const Case cases[] = {{600, false, {3, 595, 0, 0, false}}, {600, true, {3, 297, 302, 297, true}},
                        {801, true, {3, 397, 402, 397, true}}};
  for (const Case& c : cases) {
    kr000::HelpBoxesGeometry g = kr000::helpBoxesGeometry(c.width, c.both);
    // std::tie compares the five fields at once, so the struct needs no equality operator of its
    // own.
    EXPECT_EQ(std::tie(g.firstX, g.firstWidth, g.secondX, g.secondWidth, g.secondShown),
              std::tie(c.want.firstX, c.want.firstWidth, c.want.secondX, c.want.secondWidth, c.want.secondShown))
        << c.width;
  }
}

TEST(KR000S01, WebAddressesAreLinksAndOnlyWebAddresses) {
  EXPECT_EQ(kr000::webAddress("www.hortiva.example/genera.").toString(), "http://www.hortiva.example/genera");
  EXPECT_EQ(kr000::webAddress("https://a.example/x?y=1").toString(), "https://a.example/x?y=1");
  EXPECT_FALSE(kr000::webAddress("file:///etc/passwd").isValid());
  EXPECT_FALSE(kr000::webAddress("javascript:alert(1)").isValid());
  QString html = kr000::linkedHtml("See www.hortiva.example/genera. <b>not bold</b>\r\nfile:///etc/passwd");
  EXPECT_TRUE(html.contains("<a href=\"http://www.hortiva.example/genera\">www.hortiva.example/genera</a>."));
  EXPECT_TRUE(html.contains("&lt;b&gt;not bold&lt;/b&gt;"));
  EXPECT_FALSE(html.contains("href=\"file"));

  std::vector<QUrl> opened;
  // Collects the addresses in a list in place of opening them, so the test starts no browser.
  kr000::setAddressOpener([&](const QUrl& u) { opened.push_back(u); });
  Help t;
  auto w = t.open("KR019S0101");
  // The signals are emitted directly, as a click on a link would do, so no mouse position in the
  // text is needed.
  emit w->mesage()->anchorClicked(QUrl("http://www.hortiva.example/genera"));
  emit w->uglink()->linkActivated("https://www.hortiva.example/");
  kr000::openAddress(QUrl("file:///etc/passwd"));
  // Three addresses were sent and two arrive: openAddress() drops the file one before it reaches
  // the opener.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].toString(), "http://www.hortiva.example/genera");
  EXPECT_TRUE(w->uglink()->text().contains("href=\"https://www.hortiva.example/\""));
  // The opener belongs to no window and holds a reference to the local list, so it is replaced
  // before that list goes away.
  kr000::setAddressOpener([](const QUrl&) {});
}

// The job must be one that goes through the printer dialog, with a single row: the heading and the
// message text. The heading names the screen, the first eight characters of the code: KR019S0101
// gives KR019S01.
TEST(KR000S01, PrintsTheHelpTextUnderTheScreensNameAfterThePrinterDialog) {
  Help t;
  testsupport::TempDir out("helpreport");
  // Declared before the window, so it is still there when the window that points to it is
  // destroyed.
  ui::ScriptedReportWriter writer;
  writer.pdfPath = QString::fromStdString((out.path() / "help.pdf").string());
  auto w = t.open("KR019S0101");
  w->setReportWriter(&writer);
  w->printClick();
  ASSERT_EQ(writer.jobs.size(), 1u);
  EXPECT_EQ(writer.jobs[0].kind, ui::ScriptedReportWriter::Job::PrintAfterDialog);
  EXPECT_EQ(writer.jobs[0].report, "KR000R01");
  ASSERT_EQ(writer.jobs[0].rows.size(), 1u);
  EXPECT_EQ(writer.jobs[0].rows[0][0].str(), "Help Content for screen:-KR019S01");
  EXPECT_EQ(writer.jobs[0].rows[0][1].str(), "Pick a genus. See www.hortiva.example/genera.");
  QProcess p;
  // Reads the finished PDF back as text; "-" sends it to standard output. The test needs pdftotext
  // on the path, and fails at the wait if it cannot start.
  p.start("pdftotext", {writer.pdfPath, "-"});
  ASSERT_TRUE(p.waitForFinished(30000));
  QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains("Help Content for screen:-KR019S01")) << text.toStdString();
  EXPECT_TRUE(text.contains("Pick a genus.")) << text.toStdString();
}
