// The tutorial window as a user follows it and as an author edits it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <memory>

#include "data/tutorial/steps.h"
#include "screens/kr000s01.h"
#include "screens/krt01s01.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/keys.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

// Tables and session for one test. Members are destroyed in reverse order, so the session h goes
// before the garden g whose folders it works on. The constructor fills the tables first, then
// points the session at them, and last sets the tutorial and step that a window opened later
// starts from.
struct Tutorial {
  Garden g;
  Harness h;
  // Tutorial 3: steps 1 (KR619S01, auto-done), 2 (KR619S02), 3 (KR619S02).
  Tutorial() {
    step(1, "KR619S01", true);
    step(2, "KR619S02", false);
    step(3, "KR619S02", false);
    g.add("language", {{"altlangno", Value::number(4)}, {"pendingmsg", Value::text("Folgt")}}, true);
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    h.data.setDeletedHidden(true);
    h.vars.set("tutorno", 3);
    h.vars.set("stepno", 1);
    h.vars.set("tutorde", std::string("Adding a division"));
  }
  // Both languages are filled, "Step 2" and "Schritt 2" for step 2, so a test can tell from the
  // text which step and language is showing. The cast to int matters: to_string of a double would
  // give "2.000000".
  void step(double no, const std::string& form, bool clickdone) {
    g.add("tutorial", {{"tutorno", Value::number(3)}, {"stepno", Value::number(no)}, {"formcd", Value::text(form)},
                       {"tutortext", Value::text("Step " + std::to_string(int(no)))},
                       {"otutortext", Value::text("Schritt " + std::to_string(int(no)))},
                       {"clickdone", Value::logical(clickdone)}, {"leftposn", Value::number(30)},
                       {"topposn", Value::number(20)}, {"altlangno", Value::number(4)}},
          true);
  }
  // Uses EXPECT, not ASSERT, because gtest's ASSERT macros return without a value and this
  // function returns the window. A failed start is reported and the test goes on.
  std::unique_ptr<kr000::KRT01S01> open(const QString& screen) {
    auto w = std::make_unique<kr000::KRT01S01>(h.ctx, screen);
    EXPECT_TRUE(w->start());
    return w;
  }
  // Reads the flag from the table and not from a window, so it tells what was stored. The step
  // must exist in tutorial 3, since the row found is read unchecked.
  bool done(double stepno) {
    xbase::WorkArea& tut = data::tutorialTable(h.vars, h.data);
    return data::readStep(tut, data::findStep(tut, 3, stepno)).donethis;
  }
};

}  // namespace

TEST(KRT01S01, AUserFollowsTheStepsAndClosingMovesAnAutoDoneStepOn) {
  Tutorial t;
  auto w = t.open("KR619S01");
  EXPECT_EQ(w->windowTitle(), "KRT01S01 - Hortiva VantorTutorials");
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->textBox()->toPlainText(), "Step 1");
  // The box names the screen of the following step. Step 2 is on another screen, so its code
  // shows; from step 2 the next is on KR619S02 again, and the box says "Same".
  EXPECT_EQ(w->nextScreenBox()->text(), "KR619S02");
  EXPECT_EQ(w->doneList()->item(0)->text(), "None");
  EXPECT_TRUE(w->textBox()->isReadOnly());
  // The window has not been shown, so isVisible would be false for every control. isVisibleTo asks
  // whether the button would appear with its window, which is what sets a user apart from an
  // author.
  EXPECT_FALSE(w->addButton()->isVisibleTo(w.get()));
  EXPECT_FALSE(w->clickdoneBox()->isVisibleTo(w.get()));
  EXPECT_EQ(w->pos(), QPoint(30, 20));
  // Step 1 carries the auto-done flag, so closing marks it done and moves the session's stepno
  // from 1 to 2. The next window opened reads that number and starts at step 2.
  w->quitClick();
  EXPECT_EQ(t.h.vars.num("stepno"), 2);
  EXPECT_TRUE(t.done(1));

  w = t.open("KR619S02");
  EXPECT_EQ(w->textBox()->toPlainText(), "Step 2");
  EXPECT_EQ(w->nextScreenBox()->text(), "Same");
  EXPECT_EQ(w->doneList()->item(0)->text(), "  1 Step 1");
  w->quitClick();  // no auto-done flag: the step stays
  EXPECT_EQ(t.h.vars.num("stepno"), 2);
  EXPECT_FALSE(t.done(2));

  w = t.open("KR619S02");
  w->doneThisClick();
  EXPECT_TRUE(t.done(2));
  EXPECT_EQ(w->textBox()->toPlainText(), "Step 3");
  EXPECT_EQ(t.h.vars.num("stepno"), 3);
  w->doneThisClick();  // the last step
  // With no step 4 to go to, step 3 is still marked done, the user is told, and the window stays
  // on it with the box ticked.
  EXPECT_EQ(t.h.prompter.lastBox().lines, QStringList{"No more steps"});
  EXPECT_EQ(t.h.prompter.lastBox().icon, ui::Icon::Exclamation);
  EXPECT_TRUE(t.done(3));
  EXPECT_TRUE(w->doneThisBox()->isChecked());
}

TEST(KRT01S01, TheOtherLanguageHoldsForLaterHelp) {
  Tutorial t;
  // The row has altlangno 4, the same as the language row in the fixture, and the callcode that
  // the help window is given below.
  t.g.add("messages", {{"callcode", Value::text("KR019S0101")}, {"altlangno", Value::number(4)},
                       {"mesage", Value::text("Pick a genus")}, {"omesage", Value::text("Wählen Sie")}}, true);
  auto w = t.open("KR619S01");
  w->otherOption()->click();
  EXPECT_EQ(w->textBox()->toPlainText(), "Schritt 1");
  // The choice is kept in the session and not just in this window; that is how the help window
  // opened afterwards comes up in the other language.
  EXPECT_TRUE(t.h.vars.logical("PA_altlang"));
  t.h.vars.set("callcode", std::string("KR019S0101"));
  kr000::KR000S01 help(t.h.ctx);
  ASSERT_TRUE(help.start());
  EXPECT_EQ(help.mesage()->text(), "Wählen Sie");
}

TEST(KRT01S01, AnAuthorIsAskedAboutUnsavedChangesAndSavesWithUp) {
  Tutorial t;
  t.h.vars.set("hortivaguy", true);
  auto w = t.open("KR619S01");
  EXPECT_FALSE(w->addButton()->isEnabled());
  // echgs is the measure of unsaved edits: false after opening, true once a text or the flag
  // differs, and false again after a save.
  EXPECT_FALSE(w->echgs());
  w->textBox()->setPlainText("Step 1, better");
  EXPECT_TRUE(w->echgs());
  // The answer must be queued before the click, because the question is asked and answered inside
  // nextClick. No keeps the author on step 1 with the edit intact.
  t.h.prompter.script(ui::Answer::No);
  w->nextClick();
  const ui::Message& q = t.h.prompter.lastBox();
  EXPECT_EQ(q.lines, (QStringList{"Changes have not been saved", "", "Do you wish to continue"}));
  EXPECT_EQ(q.defaultButton, ui::Answer::No);
  EXPECT_EQ(w->stepnoBox()->text(), "1");
  // Moving the window is part of the edit: saving stores its place along with the text, so
  // leftposn goes from 30 to 200.
  w->move(200, 150);
  w->upButton()->click();
  EXPECT_FALSE(w->echgs());
  xbase::WorkArea& tut = data::tutorialTable(t.h.vars, t.h.data);
  data::TutorialStep s = data::readStep(tut, w->orecno());
  EXPECT_EQ(s.tutortext, "Step 1, better");
  // Only the text on show was edited, so the other language's text must come through the save
  // unchanged.
  EXPECT_EQ(s.otutortext, "Schritt 1");
  EXPECT_EQ(s.leftposn, 200);
  w->nextClick();  // nothing to ask now
  EXPECT_EQ(w->stepnoBox()->text(), "2");
  w->clickdoneBox()->click();
  EXPECT_TRUE(w->echgs());
}

TEST(KRT01S01, AnAuthorStartsANewTutorialAndAddsItsFirstStep) {
  Tutorial t;
  t.h.vars.set("hortivaguy", true);
  // No step of tutorial 9 is stored, so the window opens on a blank one. The session's stepno
  // drops to 0, meaning no stored step, while the box already offers number 1.
  t.h.vars.set("tutorno", 9);
  auto w = t.open("KR619S03");
  EXPECT_EQ(t.h.vars.num("stepno"), 0);
  EXPECT_EQ(w->stepnoBox()->text(), "1");
  EXPECT_EQ(w->formcdBox()->text(), "KR619S03");
  EXPECT_FALSE(w->upButton()->isEnabled());
  EXPECT_FALSE(w->nextButton()->isEnabled());
  EXPECT_TRUE(w->addButton()->isEnabled());
  EXPECT_FALSE(w->findChild<QPushButton*>("DELaSTEP")->isEnabled());  // no stored step is shown
  w->textBox()->setPlainText("Type a description");
  // Adding turns the blank step into a stored one: nothing is unsaved any more, and moving on and
  // deleting become possible.
  w->addClick();
  EXPECT_FALSE(w->echgs());
  EXPECT_TRUE(w->nextButton()->isEnabled());
  EXPECT_TRUE(w->findChild<QPushButton*>("DELaSTEP")->isEnabled());
  xbase::WorkArea& tut = data::tutorialTable(t.h.vars, t.h.data);
  data::TutorialStep s = data::readStep(tut, data::findStep(tut, 9, 1));
  EXPECT_EQ(s.tutortext, "Type a description");
  // The author typed one language only; the other is filled with the pendingmsg of the language
  // row.
  EXPECT_EQ(s.otutortext, "Folgt");
  EXPECT_EQ(s.formcd, "KR619S03");
  // Unlike a user, who is held at the last step, an author going past it gets a blank step 2. It
  // is not stored yet, so deleting and inserting are off.
  w->nextClick();  // past the last step: a new one to fill
  EXPECT_EQ(t.h.prompter.lastBox().lines, QStringList{"No more steps. You are now adding a new step"});
  EXPECT_EQ(w->stepnoBox()->text(), "2");
  EXPECT_FALSE(w->findChild<QPushButton*>("DELaSTEP")->isEnabled());
  EXPECT_FALSE(w->findChild<QPushButton*>("INSaSTEP")->isEnabled());
}

TEST(KRT01S01, DeletingAStepClosesOnTheStepThatTookItsNumber) {
  Tutorial t;
  t.h.vars.set("hortivaguy", true);
  t.h.vars.set("stepno", 2);
  auto w = t.open("KR619S02");
  // Shown first, because the later check that the window has closed would hold for a window never
  // opened on the desktop.
  w->show();
  w->findChild<QPushButton*>("DELaSTEP")->click();
  EXPECT_EQ(t.h.prompter.lastBox().lines, QStringList{"Tutorial step deleted"});
  EXPECT_EQ(t.h.vars.num("stepno"), 2);
  EXPECT_FALSE(w->isVisible());
  xbase::WorkArea& tut = data::tutorialTable(t.h.vars, t.h.data);
  // Steps 1, 2, 3 lose the middle one and the old step 3 is renumbered to 2. Number 3 is then
  // free, and findStep answers 0 for a step that is not there.
  EXPECT_EQ(data::readStep(tut, data::findStep(tut, 3, 2)).tutortext, "Step 3");
  EXPECT_EQ(data::findStep(tut, 3, 3), 0u);
}

TEST(KRT01S01, DeletingAnAutoDoneStepDoesNotSkipTheStepThatTookItsNumber) {
  Tutorial t;
  t.h.vars.set("hortivaguy", true);
  auto w = t.open("KR619S01");  // step 1 carries the auto-done flag
  // Deleting closes the window as well, but must not act like closing an auto-done step. If it
  // did, stepno would go to 2 and the old step 2, now number 1, would be marked done unseen.
  w->delClick();
  EXPECT_EQ(t.h.vars.num("stepno"), 1);
  xbase::WorkArea& tut = data::tutorialTable(t.h.vars, t.h.data);
  EXPECT_EQ(data::readStep(tut, data::findStep(tut, 3, 1)).tutortext, "Step 2");
  EXPECT_FALSE(data::readStep(tut, data::findStep(tut, 3, 1)).donethis);
}

TEST(KRT01S01, EnterPressesTheFocusedButtonAndAUserSeesReadOnlyBoxes) {
  Tutorial t;
  auto w = t.open("KR619S01");
  w->show();
  testsupport::activate(w.get());
  // A box a user cannot type in has the same background as the window around it, so it does not
  // look like a field to fill. The object name is printed to tell which box failed.
  for (QWidget* box : std::initializer_list<QWidget*>{w->textBox(), w->formcdBox()})
    EXPECT_EQ(box->palette().color(QPalette::Base), box->palette().color(QPalette::Window))
        << box->objectName().toStdString();
  EXPECT_TRUE(w->formcdBox()->isReadOnly());
  w->nextButton()->setFocus();
  QTest::keyClick(w->nextButton(), Qt::Key_Return);
  EXPECT_EQ(w->stepnoBox()->text(), "2");
  w->findChild<QPushButton*>("quit")->setFocus();
  QTest::keyClick(w->findChild<QPushButton*>("quit"), Qt::Key_Return);
  EXPECT_FALSE(w->isVisible());
}

TEST(KRT01S01, AStepPlacedBeyondThisDesktopStillShowsTheWholeWindow) {
  Tutorial t;
  xbase::WorkArea& tut = data::tutorialTable(t.h.vars, t.h.data);
  // replace writes to the current record, so the work area has to stand on step 1 first.
  tut.go(data::findStep(tut, 3, 1));
  tut.replace({{"leftposn", Value::number(20000)}, {"topposn", Value::number(15000)}});
  auto w = t.open("KR619S01");
  QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  // The window is not shown yet, so its size hint stands for the size it will take. The whole
  // rectangle has to fit, not just the corner at the stored place.
  EXPECT_TRUE(room.contains(QRect(w->pos(), w->sizeHint()))) << w->pos().x() << "," << w->pos().y();
}
