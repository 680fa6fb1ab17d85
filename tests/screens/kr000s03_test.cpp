// The system warning window: the text in either language with the
// edition's name, the answer in goon, and the author's change.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "screens/kr000s03.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

// Drives the warning window and checks its text, its answer and what an author's change stores.
// Warning seeds the language row and two messages, applies the host variables, and opens a window
// on the code put in callcode. The session variables set beforehand choose the language, the
// edition's name and whether the author's button shows. The answer comes back in the variable
// goon, so tests preset it to see which button changed it. Stored texts are read through a second
// data session, by record number in the order the constructor added them.
struct Warning {
  Garden g;
  Harness h;
  // Passing false leaves out the language row, for the test of a session whose language is not on
  // file.
  explicit Warning(bool language = true) {
    if (language)
      g.add("language", {{"altlangno", Value::number(4)}, {"olangname", Value::text("Deutsch")},
                         {"pendingmsg", Value::text("Übersetzung folgt")}}, true);
    g.add("messages", {{"callcode", Value::text("KR100S0101")}, {"altlangno", Value::number(4)},
                       {"mesage", Value::text("Hortiva Vantor will delete it. Go on?")},
                       {"omesage", Value::text("Hortiva Vantor löscht es. Weiter?")}}, true);
    // Has no omesage, so a change to it shows the pending text being filled in. It is record 2,
    // which the author's test goes to directly.
    g.add("messages", {{"callcode", Value::text("KR100S0102")}, {"altlangno", Value::number(4)},
                       {"mesage", Value::text("English only")}}, true);
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    h.data.setDeletedHidden(true);
  }
  std::unique_ptr<kr000::KR000S03> open(const std::string& code) {
    h.vars.set("callcode", code);
    auto w = std::make_unique<kr000::KR000S03>(h.ctx);
    EXPECT_TRUE(w->start());
    return w;
  }
};

}  // namespace

// The name is put in at each switch and not once at opening: vantorcode changes from "P" to "B"
// while the window is open, and the next click on the language button already shows "Tessaly".
TEST(KR000S03, OpensInTheSessionsLanguageAndSwitchesThroughGetMESG) {
  Warning t;
  t.h.vars.set("PA_altlang", true);
  t.h.vars.set("puShowflag", false);
  t.h.vars.set("vantorcode", std::string("P"));
  auto w = t.open("KR100S0101");
  EXPECT_EQ(w->windowTitle(), "System Warning  -  KR000S03");
  EXPECT_TRUE(w->olanguage()->isChecked());
  EXPECT_EQ(w->olanguage()->text(), "Deutsch");
  EXPECT_EQ(w->mesage()->toPlainText(), "Hortiva Vantor Pro löscht es. Weiter?");
  EXPECT_FALSE(w->masterEdit()->isVisibleTo(w.get()));
  w->elanguage()->click();
  EXPECT_EQ(w->mesage()->toPlainText(), "Hortiva Vantor Pro will delete it. Go on?");
  EXPECT_TRUE(w->elanguage()->isChecked());
  t.h.vars.set("vantorcode", std::string("B"));
  w->olanguage()->click();
  EXPECT_EQ(w->mesage()->toPlainText(), "Tessaly löscht es. Weiter?");
}

// With the flag shown, the session still starts on the second text and the flag drawn is oflag, 2.
// A click on the flag turns the text to English and moves the language buttons along with it.
TEST(KR000S03, TheFlagStartsAsecondLanguageSessionOnTheOtherText) {
  Warning t;
  t.h.vars.set("PA_altlang", true);
  t.h.vars.set("puShowflag", true);
  t.h.vars.set("eflag", 1);
  t.h.vars.set("oflag", 2);
  auto w = t.open("KR100S0101");
  EXPECT_TRUE(w->textAltlang());
  EXPECT_EQ(w->mesage()->toPlainText(), "Hortiva Vantor löscht es. Weiter?");
  EXPECT_TRUE(t.h.hooks.calls.contains("showflag KR000S03 2"));
  EXPECT_FALSE(t.h.hooks.calls.contains("getcaptions KR000S03 o"));  // the text switches, not the captions
  w->flagClick();
  EXPECT_FALSE(w->textAltlang());
  EXPECT_EQ(w->mesage()->toPlainText(), "Hortiva Vantor will delete it. Go on?");
  EXPECT_TRUE(w->elanguage()->isChecked());
}

// goon is true at first, so the close box is seen not to turn it to No. The No button then makes
// it false, and from there the Yes button has to make it true again.
TEST(KR000S03, YesNoAndTheCloseBoxAnswer) {
  Warning t;
  t.h.vars.set("goon", true);
  auto w = t.open("KR100S0101");
  w->show();
  QCloseEvent box;  // the window's close box
  // Sent straight to the window and handled before the call returns, so goon can be read on the
  // next line.
  QApplication::sendEvent(w.get(), &box);
  EXPECT_TRUE(t.h.vars.logical("goon"));
  // The new window is made and started before the assignment destroys the old one, so for a moment
  // both exist on the same session.
  w = t.open("KR100S0101");
  w->show();
  w->closeButton()->click();
  EXPECT_EQ(w->closeButton()->text(), "No");
  EXPECT_FALSE(t.h.vars.logical("goon"));
  EXPECT_FALSE(w->isVisible());
  w = t.open("KR100S0101");
  w->show();
  w->continu()->click();
  EXPECT_TRUE(t.h.vars.logical("goon"));
  EXPECT_FALSE(w->isVisible());
}

// Saving a change also answers No: goon was true and ends false, so the caller doesn't go on after
// an edit. The blank translation of record 2 receives pendingmsg.
TEST(KR000S03, AnAuthorsChangeStoresThePendingTranslationAndAnswersNo) {
  Warning t;
  t.h.vars.set("hortivaguy", true);
  t.h.vars.set("goon", true);
  auto w = t.open("KR100S0102");
  EXPECT_EQ(w->windowTitle(), "System Warning  -  KR000S03    KR100S0102");
  ASSERT_TRUE(w->masterEdit()->isVisibleTo(w.get()));
  w->mesage()->setPlainText("English, changed");
  w->masterEdit()->click();
  EXPECT_FALSE(t.h.vars.logical("goon"));
  xbase::DataSession fresh;
  xbase::WorkArea& m = fresh.use(t.g.programDir(), "messages");
  m.go(2);
  EXPECT_EQ(m.get("mesage").str(), "English, changed");
  EXPECT_EQ(m.get("omesage").str(), "Übersetzung folgt");
  EXPECT_TRUE(t.h.prompter.boxes().empty());  // no confirmation
}

// With vantorcode "B" a user would read "Tessaly", but an author sees the text as stored. What is
// in the box gets saved, so a swapped name would end up in the table for the other editions too.
// The change is made in German, and the English text must stay as it was.
TEST(KR000S03, AnAuthorSwitchesBetweenTheStoredTextsSoAChangeKeepsTheSuitesName) {
  Warning t;
  t.h.vars.set("hortivaguy", true);
  t.h.vars.set("vantorcode", std::string("B"));
  auto w = t.open("KR100S0101");
  EXPECT_EQ(w->mesage()->toPlainText(), "Hortiva Vantor will delete it. Go on?");
  w->olanguage()->click();
  EXPECT_EQ(w->mesage()->toPlainText(), "Hortiva Vantor löscht es. Weiter?");
  w->mesage()->setPlainText("Hortiva Vantor löscht es wirklich. Weiter?");
  w->masterEdit()->click();
  xbase::DataSession fresh;
  xbase::WorkArea& m = fresh.use(t.g.programDir(), "messages");
  m.go(1);
  EXPECT_EQ(m.get("omesage").str(), "Hortiva Vantor löscht es wirklich. Weiter?");
  EXPECT_EQ(m.get("mesage").str(), "Hortiva Vantor will delete it. Go on?");
}

// Fourteen lines need more room than a short warning. A scroll bar maximum of 0 means that no text
// lies outside the box, and the frame must still end within the usable part of the screen.
TEST(KR000S03, TheWindowGrowsUntilTheWholeWarningShows) {
  Warning t;
  std::string text;
  for (int i = 1; i <= 14; ++i) text += "Line " + std::to_string(i) + " of what the warning must say\r\n";
  t.g.add("messages", {{"callcode", Value::text("KR100S0103")}, {"altlangno", Value::number(4)},
                       {"mesage", Value::text(text)}, {"omesage", Value::text("Kurz")}}, true);
  auto w = t.open("KR100S0103");
  // Puts the window at the top corner, so nearly the whole screen height is there for it to grow
  // into.
  w->move(0, 0);
  w->show();
  QTest::qWait(0);
  EXPECT_EQ(w->mesage()->verticalScrollBar()->maximum(), 0) << w->height();
  EXPECT_LE(w->frameGeometry().bottom(), w->screen()->availableGeometry().bottom());
}

// Both the language row and the message are missing, yet one box appears, and it is about the
// language. The second button reads "ERROR", and although hortivaguy is set the text is read-only
// and the change button hidden.
TEST(KR000S03, AMissingLanguageIsToldOnceAndTurnsAuthorChangesOff) {
  Warning t(false);
  t.h.vars.set("hortivaguy", true);
  auto w = t.open("KR100S0199");
  ASSERT_EQ(t.h.prompter.boxes().size(), 1u);
  EXPECT_EQ(t.h.prompter.lastBox().lines, QStringList{"Record not found in Language"});
  EXPECT_EQ(w->olanguage()->text(), "ERROR");
  EXPECT_FALSE(w->masterEdit()->isVisibleTo(w.get()));
  EXPECT_EQ(w->mesage()->toPlainText(), "");
  EXPECT_TRUE(w->mesage()->isReadOnly());
  // Equal colours mean the box is drawn as text to read, not as a field to type in.
  EXPECT_EQ(w->mesage()->palette().color(QPalette::Base), w->mesage()->palette().color(QPalette::Window));
}
