/*
 * Drives the dialog that edits or deletes an existing category: its text boxes, its notes, its
 * Save button and the ways of closing it. Session builds a small two-level tree and opens the
 * dialog on the current rows of genstru and specdata, so both tables must be positioned first. The
 * dialog keeps those record numbers in stored(), and the tests use them to read the rows back
 * after a save or a delete. Typing brings out Save, and while it shows, closing or editing the
 * notes asks first; deleting asks its own question instead. Questions are answered by scripting
 * the prompter before the click that raises them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "data/classification/classification.h"
#include "screens/kr619s04.h"
#include "screens/kr619startend.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/keys.h"
#include "ui/controls.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

// The session as the divisions screen leaves it, on genus 10 "Rosa":
// "Shrub roses" (2, group SHR) with "Rugosa" (4) below it, "Climbers" (3)
// with "Ramblers" (7, group stored as "(RAM)") below it, the real species
// "canina" (5) and plants filed under "Ramblers".
struct Session {
  Garden g;
  Harness h;

  Session() {
    g.genus(10, "Rosa");
    g.node(10, 0, 2, "Shrub roses", 1);
    g.node(10, 0, 3, "Climbers", 2);
    g.node(10, 2, 4, "Rugosa", 1);
    g.species(10, 5, "canina");
    g.node(10, 3, 7, "Ramblers", 1);
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    kr619::prepareSession(h.ctx, [this](const ui::TrapInput& in) { h.trapped.push_back(in); });
    xbase::WorkArea& stru = h.data.area("genstru");
    // The last branch is a catch-all that here meets only node 7, as species 5 has no genstru row.
    // A node added to this fixture would get "(RAM)" too, unless it is given a branch of its own.
    for (stru.goTop(); !stru.eof(); stru.skip()) {
      double son = stru.get("soncd").num();
      const char* code = son == 2 ? "SHR" : son == 3 ? "CLB" : son == 4 ? "RUG" : "(RAM)";
      stru.replace("abrdesc", Value::text(code));
    }
    h.vars.set("genuscd", 10.0);
    h.vars.set("genus", "Rosa");
    h.vars.set("adding", false);
  }
  ~Session() {
    for (const auto& t : h.trapped)
      ADD_FAILURE() << "trapped: " << t.message.toStdString() << " in " << t.routine.toStdString();
  }

  // Opens the dialog on a node, as the divisions screen does.
  std::unique_ptr<kr619::KR619S04> open(double code) {
    // The dialog gets no arguments and works on whatever rows are current, so both lookups have to
    // come before start(). They do more than check that the rows exist.
    EXPECT_TRUE(data::findNode(h.data, 10, code));
    EXPECT_TRUE(data::findCompanion(h.data, 10, code));
    std::unique_ptr<kr619::KR619S04> s(static_cast<kr619::KR619S04*>(kr619::makeKR619S04(h.ctx, nullptr, {})));
    EXPECT_TRUE(s->start());
    s->activated();  // as when the opener shows it
    return s;
  }
  int closes() const { return static_cast<int>(h.hooks.calls.count("resizform KR619S04 C")); }
  // Files a plant of genus 10 and returns its record number, by which a test finds it again. A div
  // of 0 means it is filed under no division.
  uint32_t plant(double species, double div) {
    xbase::WorkArea& p = h.data.area("plants");
    p.append({{"plantno", Value::number(p.recCount() + 1)}, {"genuscd", Value::number(10)},
              {"speciescd", Value::number(species)}, {"divcd", Value::number(div)}});
    return p.recno();
  }
  // Moves the area to the given record and leaves it there, so a test must not count on the
  // earlier position afterwards. Going by record number also reaches a row marked as deleted. The
  // field's padding is trimmed off.
  std::string field(const char* alias, uint32_t recno, const char* name) {
    xbase::WorkArea& wa = h.data.area(alias);
    wa.go(recno);
    return std::string(xbase::trimRight(wa.get(name).str()));
  }
};

// Key events make QLineEdit emit textEdited, which setText does not, so the dialog sees a user's
// change. The characters go in at the cursor, which is at the end after the dialog has filled the
// box.
void type(QLineEdit* box, const QString& text) {
  for (QChar c : text) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &key);
  }
}

// Replaces the box's text by typing, as the user would.
void retype(QLineEdit* box, const QString& text) {
  // The extra "x" guarantees at least one edit. With an empty box and an empty new text, the
  // backspace and the typing would change nothing, and Save would not show.
  type(box, "x");
  box->selectAll();
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(box, &del);
  type(box, text);
}

void leave(QWidget* box) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(box, &out);
}

// The empty middle entry is a blank line in the box. The question asked before editing the notes
// has a different last line, so it cannot share this constant.
const QStringList kUnsavedClose{"Your changes have not been saved", "",
                                "Do you wish to continue (changes will not be saved)"};

}  // namespace

TEST(KR619S04, OpensOnTheCurrentRows) {
  Session ses;
  xbase::WorkArea& sp = ses.h.data.area("specdata");
  // replace() writes to the current row, so the companion has to be found first.
  ASSERT_TRUE(data::findCompanion(ses.h.data, 10, 2));
  sp.replace("spknowledg", Value::text("Hardy and disease resistant."));
  auto s = ses.open(2);
  EXPECT_EQ(s->windowTitle(), "KR619S04 - Working with descriptions and notes for Plant Categories/Divisions");
  EXPECT_EQ(s->modemsg()->text(), "Editing an EXISTING Plant Division");
  EXPECT_EQ(s->genusBox()->text(), "Rosa");
  EXPECT_EQ(s->divDesc()->text(), "Shrub roses");
  // The group code is shown with its padding to 8 characters, while the two descriptions are shown
  // trimmed.
  EXPECT_EQ(s->abrdesc()->text(), "SHR     ");
  EXPECT_EQ(s->species()->text(), "Shrub roses");
  EXPECT_EQ(s->notesBox()->toPlainText(), "Hardy and disease resistant.");
  EXPECT_TRUE(s->notesBox()->isReadOnly());  // changed only through the notes editor
  EXPECT_EQ(ses.h.vars.text("spknowledg"), "Hardy and disease resistant.");
  EXPECT_FALSE(s->saveShowing());
  EXPECT_EQ(s->focusWidget(), s->divDesc());
  EXPECT_EQ(s->stored().orecno, ses.h.data.area("genstru").recno());
  EXPECT_EQ(s->stored().oSrecno, sp.recno());
  EXPECT_EQ(s->helpButton(), nullptr);
  for (auto [name, caption] : {std::pair{"CHANGE", "Save"}, {"DELETE", "Delete"}, {"EDITdivNotes", "Edit Notes"},
                               {"cmdClose", "Close"}})
    EXPECT_EQ(s->findChild<QPushButton*>(name)->text(), caption) << name;
  for (auto [name, limit] : {std::pair{"DivDesc", 75}, {"abrdesc", 8}, {"SPECIES", 30}})
    EXPECT_EQ(s->findChild<QLineEdit*>(name)->maxLength(), limit) << name;
  QStringList captions;
  for (QLabel* l : s->findChildren<QLabel*>()) captions << l->text();
  for (const char* c : {"Genus", "Division Description (75 characters max)",
                        "Classification Group (8 characters max) - For use in Global Editing screens KR100S30",
                        "Abbreviated description (30 characters max)", "Notes about this Classification Group",
                        "Do not enter brackets, Hortiva Vantor will do this for you in screens and reports"})
    EXPECT_TRUE(captions.contains(c)) << c;

  // Node 3 has the code CLB, yet with hasSEQ false the box is disabled and also empty.
  ses.h.vars.set("hasSEQ", false);
  auto old = ses.open(3);
  EXPECT_FALSE(old->abrdesc()->isEnabled());
  EXPECT_EQ(old->abrdesc()->text(), "");
}

TEST(KR619S04, TypingShowsSaveAndSavingWritesAndHidesIt) {
  Session ses;
  auto s = ses.open(2);
  type(s->divDesc(), " ROSES");
  EXPECT_TRUE(s->saveShowing());
  s->saveButton()->click();
  EXPECT_TRUE(ses.h.prompter.shown().empty());
  EXPECT_FALSE(s->saveShowing());
  EXPECT_EQ(ses.closes(), 0);  // stays open
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "divdesc"), "Shrub roses ROSES");

  // Changing only the case is saved without a duplicate message.
  s->divDesc()->setText("SHRUB ROSES ROSES");
  // Cleared first, as typing adds to what is there and the box is already full with "SHR" and its
  // padding.
  s->abrdesc()->clear();
  type(s->abrdesc(), "shr");
  s->species()->setText("SHRUB ROSES");
  EXPECT_TRUE(s->saveShowing());
  s->saveButton()->click();
  EXPECT_TRUE(ses.h.prompter.shown().empty());
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "divdesc"), "SHRUB ROSES ROSES");
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "abrdesc"), "shr");
  EXPECT_EQ(ses.field("specdata", s->stored().oSrecno, "species"), "SHRUB ROSES");
  EXPECT_FALSE(s->saveShowing());

  // Leaving the group-code box: a stored code without brackets shows
  // nothing; one with brackets shows Save.
  leave(s->abrdesc());
  EXPECT_EQ(s->abrdesc()->text(), "shr     ");
  EXPECT_FALSE(s->saveShowing());
  auto ramblers = ses.open(7);
  EXPECT_EQ(ramblers->abrdesc()->text(), "(RAM)   ");
  leave(ramblers->abrdesc());
  EXPECT_EQ(ramblers->abrdesc()->text(), "RAM     ");
  EXPECT_TRUE(ramblers->saveShowing());
}

TEST(KR619S04, ALongerStoredDescriptionIsNotCutBySave) {
  Session ses;
  const std::string longDesc(90, 'd');
  ASSERT_TRUE(data::findNode(ses.h.data, 10, 4));
  ses.h.data.area("genstru").replace("divdesc", Value::text(longDesc));
  auto s = ses.open(4);
  // QLineEdit cuts setText at maxLength, normally 75 for this box. Seeing all 90 characters shows
  // that the limit gives way to a longer stored text.
  EXPECT_EQ(s->divDesc()->text().toStdString(), longDesc);
  // The change is made in another box, so the save has to carry the long description through
  // unchanged.
  type(s->species(), "2");
  s->saveButton()->click();
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "divdesc"), longDesc);
  EXPECT_EQ(ses.field("specdata", s->stored().oSrecno, "species"), "Rugosa2");
}

TEST(KR619S04, SaveRefusesEachCheckWithItsMessageAndFocus) {
  Session ses;
  auto s = ses.open(2);
  struct Case {
    const char* desc;
    const char* abr;
    const char* species;
    const char* text;
    // Each row passes the checks before the one it fails. "climbers" is a sibling under the same
    // parent, "rug" belongs to the dialog's own child node, and "CANINA" is a real species. The
    // rows keeping "SHR" show that a node's own code is no duplicate.
    const char* focus;
  } cases[] = {
      {"", "SHR", "Shrub", "Division description required", "DivDesc"},
      {"climbers", "SHR", "Shrub", "This Category/Division already exists", "DivDesc"},
      {"Shrubs", "  ", "Shrub", "Classification Group  required", "abrdesc"},
      {"Shrubs", "rug", "Shrub", "Classification Group already exists", "abrdesc"},
      {"Shrubs", "SHR", " ", "Abbreviated description required", "SPECIES"},
      {"Shrubs", "SHR", "CANINA", "Abbreviated Division description already exists", "SPECIES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    s->abrdesc()->setText(c.abr);
    s->species()->setText(c.species);
    // The description is typed last, and that typing is what makes Save show for this row,
    // whatever the two setText calls did.
    retype(s->divDesc(), c.desc);
    ASSERT_TRUE(s->saveShowing());
    // Moves the focus away from the boxes, so that finding it on the expected one shows the
    // refusal put it there.
    s->deleteButton()->setFocus();
    size_t before = ses.h.prompter.boxes().size();
    s->saveButton()->click();
    ASSERT_EQ(ses.h.prompter.boxes().size(), before + 1);
    const ui::Message m = ses.h.prompter.lastBox();
    EXPECT_EQ(m.title, "Operation Cancelled");
    EXPECT_EQ(m.icon, ui::Icon::Exclamation);
    EXPECT_EQ(m.lines, QStringList{c.text});
    ASSERT_NE(s->focusWidget(), nullptr);
    EXPECT_EQ(s->focusWidget()->objectName(), c.focus);
    EXPECT_TRUE(s->saveShowing());
  }
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "divdesc"), "Shrub roses");
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "abrdesc"), "SHR");
  EXPECT_FALSE(ses.h.data.exact());

  // A description used under another parent is accepted.
  s->divDesc()->setText("Ramblers");
  s->abrdesc()->setText("SHR");
  s->species()->setText("Shrub");
  s->saveButton()->click();
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "divdesc"), "Ramblers");
  EXPECT_FALSE(s->saveShowing());
}

TEST(KR619S04, DeleteAsksAndIsRefusedWhileSubDivisionsRemain) {
  Session ses;
  auto s = ses.open(3);
  ses.h.prompter.script(ui::Answer::No);
  s->deleteButton()->click();
  // The question comes before the look for sub-divisions: node 3 has one, but answering No brings
  // only the cancellation notice.
  ASSERT_EQ(ses.h.prompter.boxes().size(), 2u);
  ui::Message q = ses.h.prompter.boxes()[0];
  EXPECT_EQ(q.title, "Confirmation Required");
  EXPECT_EQ(q.icon, ui::Icon::Stop);
  EXPECT_EQ(q.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(q.defaultButton, ui::Answer::No);
  EXPECT_EQ(q.lines, QStringList{"Do you wish to delete this Category/Division"});
  EXPECT_EQ(ses.h.prompter.lastBox().title, "Operation Cancelled");
  EXPECT_EQ(ses.h.prompter.lastBox().lines, QStringList{"Category/Division was NOT deleted"});
  EXPECT_EQ(s->focusWidget(), s->divDesc());

  // After Yes the child "Ramblers" blocks the delete, so the dialog stays open and both rows stay
  // findable.
  ses.h.prompter.script(ui::Answer::Yes);
  s->deleteButton()->click();
  EXPECT_EQ(ses.h.prompter.lastBox().title, "Warning");
  EXPECT_EQ(ses.h.prompter.lastBox().icon, ui::Icon::Exclamation);
  EXPECT_EQ(ses.h.prompter.lastBox().lines,
            (QStringList{"This Category has SUB-CATEGORIES", "",
                         "Delete all Sub Categories before attempting to delete this Category"}));
  EXPECT_EQ(ses.closes(), 0);
  EXPECT_TRUE(data::findNode(ses.h.data, 10, 3));
  EXPECT_TRUE(data::findCompanion(ses.h.data, 10, 3));
}

TEST(KR619S04, DeletingALeafMarksBothRowsReleasesItsPlantsAndCloses) {
  Session ses;
  // Three ways a plant can carry code 7: as species and division, as division only, and as species
  // only.
  uint32_t both = ses.plant(7, 7), filed = ses.plant(3, 7), speciesOnly = ses.plant(7, 0);
  auto s = ses.open(7);
  type(s->divDesc(), " changed");  // unsaved changes go without a question
  ses.h.prompter.script(ui::Answer::Yes);
  s->deleteButton()->click();
  ASSERT_EQ(ses.h.prompter.boxes().size(), 2u);
  EXPECT_EQ(ses.h.prompter.lastBox().title, "Operation successful");
  EXPECT_EQ(ses.h.prompter.lastBox().icon, ui::Icon::Exclamation);
  EXPECT_EQ(ses.h.prompter.lastBox().lines, QStringList{"Record has been deleted"});
  EXPECT_TRUE(s->deleted());
  EXPECT_EQ(ses.closes(), 1);
  // The rows are marked, not removed: the ordinary lookups pass over them, while
  // findDeletedCompanion and a read by record number still reach them.
  EXPECT_FALSE(data::findNode(ses.h.data, 10, 7));
  EXPECT_FALSE(data::findCompanion(ses.h.data, 10, 7));
  EXPECT_TRUE(data::findDeletedCompanion(ses.h.data, 10, 7));
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "divdesc"), "Ramblers");  // not saved
  xbase::WorkArea& pl = ses.h.data.area("plants");
  auto at = [&](uint32_t r) {
    pl.go(r);
    return std::pair{pl.get("speciescd").num(), pl.get("divcd").num()};
  };
  // The division is cleared to 0 wherever it was 7. The species goes to 1 only for the plant that
  // had 7 in both fields; the plant with species 7 and no division is left alone. The outer
  // parentheses keep the macro from splitting the pair at its comma.
  EXPECT_EQ(at(both), (std::pair{1.0, 0.0}));
  EXPECT_EQ(at(filed), (std::pair{3.0, 0.0}));
  EXPECT_EQ(at(speciesOnly), (std::pair{7.0, 0.0}));

  // With its sub-division gone the parent can go too.
  auto parent = ses.open(3);
  ses.h.prompter.script(ui::Answer::Yes);
  parent->deleteButton()->click();
  EXPECT_EQ(ses.h.prompter.lastBox().title, "Operation successful");
  EXPECT_FALSE(data::findNode(ses.h.data, 10, 3));
}

TEST(KR619S04, NotesAreExchangedWithTheEditor) {
  Session ses;
  ASSERT_TRUE(data::findCompanion(ses.h.data, 10, 2));
  ses.h.data.area("specdata").replace("spknowledg", Value::text("  Old notes.  "));
  auto s = ses.open(2);
  bool shaded = false;
  // Stands in for the notes editor and runs while it would be open, so it can check what the
  // dialog hands over and then answer as the editor does, through info and acceptchg. The shade is
  // read here because it is hidden again once the editor returns.
  ses.h.opener.onOpen["KR100S09"] = [&](ui::Form* parent) {
    EXPECT_EQ(parent, s.get());
    EXPECT_EQ(ses.h.vars.text("info"), "Old notes.");
    EXPECT_EQ(ses.h.vars.text("datamode"), "Notes about this Category/Division");
    EXPECT_FALSE(ses.h.vars.logical("acceptchg"));
    EXPECT_EQ(ses.h.vars.text("divdesc"), "Shrub roses extra");
    shaded = !parent->shade()->isHidden();
    ses.h.vars.set("info", "New notes.");
    ses.h.vars.set("acceptchg", true);
  };
  // Unsaved changes: the question first; No opens nothing.
  type(s->divDesc(), " extra   ");
  ses.h.prompter.script(ui::Answer::No);
  s->editNotesButton()->click();
  EXPECT_TRUE(ses.h.opener.opened.empty());
  const ui::Message q = ses.h.prompter.lastBox();
  EXPECT_EQ(q.title, "Warning");
  EXPECT_EQ(q.icon, ui::Icon::Question);
  EXPECT_EQ(q.defaultButton, ui::Answer::No);
  EXPECT_EQ(q.lines, (QStringList{"Your changes have not been saved", "", "Do you wish to continue "}));

  ses.h.prompter.script(ui::Answer::Yes);
  s->editNotesButton()->click();
  ASSERT_EQ(ses.h.opener.opened.size(), 1u);
  EXPECT_EQ(ses.h.opener.opened[0].name, "KR100S09");
  EXPECT_EQ(ses.h.opener.opened[0].args, QVariantList{"Division"});
  EXPECT_EQ(ses.h.opener.opened[0].parentOffdoing, "XXXX");
  EXPECT_TRUE(shaded);
  // Accepted notes go to the specdata row at once, without Save, while the typed description stays
  // unsaved in its box and keeps Save showing.
  EXPECT_EQ(ses.field("specdata", s->stored().oSrecno, "spknowledg"), "New notes.");
  EXPECT_EQ(s->notesBox()->toPlainText(), "New notes.");
  EXPECT_EQ(ses.h.vars.text("spknowledg"), "New notes.");
  EXPECT_TRUE(s->saveShowing());  // the text changes are still unsaved
  EXPECT_EQ(s->divDesc()->text(), "Shrub roses extra   ");
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "divdesc"), "Shrub roses");
  EXPECT_EQ(ses.closes(), 0);
  EXPECT_TRUE(s->shade()->isHidden());

  // An edit the editor did not accept changes nothing.
  ses.h.opener.onOpen["KR100S09"] = [&](ui::Form*) { ses.h.vars.set("info", "Thrown away"); };
  // Saving first leaves nothing unsaved, so the editor opens without a question and no answer
  // needs scripting.
  s->saveButton()->click();
  s->editNotesButton()->click();
  EXPECT_EQ(ses.field("specdata", s->stored().oSrecno, "spknowledg"), "New notes.");
  EXPECT_EQ(s->notesBox()->toPlainText(), "New notes.");
}

TEST(KR619S04, EditorLeavingTheProgramClosesTheDialog) {
  Session ses;
  auto s = ses.open(2);
  // The editor accepts its text and also asks to leave the program. The dialog must store the
  // notes before it closes, so both results are checked.
  ses.h.opener.onOpen["KR100S09"] = [&](ui::Form*) {
    ses.h.vars.set("info", "Kept");
    ses.h.vars.set("acceptchg", true);
    ses.h.vars.set("getoutprog", true);
  };
  s->editNotesButton()->click();
  EXPECT_EQ(ses.closes(), 1);
  EXPECT_EQ(ses.field("specdata", s->stored().oSrecno, "spknowledg"), "Kept");
}

TEST(KR619S04, EveryCloseGestureAsksAboutUnsavedChangesAndNoKeepsTheDialog) {
  Session ses;
  {
    auto s = ses.open(2);
    s->closeButton()->click();  // nothing typed: closes without a question
    EXPECT_EQ(ses.closes(), 1);
    EXPECT_TRUE(ses.h.prompter.shown().empty());
  }
  {
    auto s = ses.open(2);
    type(s->species(), "x");
    ses.h.prompter.script(ui::Answer::No);
    s->closeButton()->click();
    // Still 1, from the block above: the count runs over the whole Session, and No adds nothing to
    // it.
    EXPECT_EQ(ses.closes(), 1);
    EXPECT_EQ(ses.h.prompter.lastBox().title, "Warning");
    EXPECT_EQ(ses.h.prompter.lastBox().icon, ui::Icon::Question);
    EXPECT_EQ(ses.h.prompter.lastBox().defaultButton, ui::Answer::No);
    EXPECT_EQ(ses.h.prompter.lastBox().lines, kUnsavedClose);
    // Escape is the same click.
    ses.h.prompter.script(ui::Answer::No);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(s.get(), &esc);
    EXPECT_EQ(ses.closes(), 1);
    EXPECT_EQ(ses.h.prompter.boxes().size(), 2u);
    ses.h.prompter.script(ui::Answer::Yes);
    s->closeButton()->click();
    EXPECT_EQ(ses.closes(), 2);
    // Yes closes without saving, so the typed "x" never reaches the row.
    EXPECT_EQ(ses.field("specdata", s->stored().oSrecno, "species"), "Shrub roses");
  }
  // The gestures that close the chain ask the same question, once; No
  // keeps the dialog with its typing and sets no navigation flag.
  struct Case {
    const char* gesture;
    const char* flag;
  };
  for (Case c : {Case{"right-click", "getoutprog"}, Case{"wheel", "goscreen1"}}) {
    for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
      SCOPED_TRACE(std::string(c.gesture) + (answer == ui::Answer::Yes ? " Yes" : " No"));
      // The Session serves all four passes, so earlier boxes and a flag set by an earlier Yes must
      // be cleared, or the checks on this pass would read old results.
      ses.h.prompter.clear();
      ses.h.vars.set("getoutprog", false);
      ses.h.vars.set("goscreen1", false);
      int before = ses.closes();
      auto s = ses.open(2);
      // The window is really shown here because isVisible is checked below, and that is false for
      // a window never shown.
      s->show();
      type(s->species(), "x");
      ses.h.prompter.script(answer);
      QWidget* button = s->closeButton();
      QPointF at(5, 5);
      if (std::string(c.gesture) == "wheel") {
        // Turns the wheel the opposite way to the add dialog's test, which sends -120.
        QWheelEvent wheel(at, button->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(button, &wheel);
      } else {
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QApplication::sendEvent(button, &release);
      }
      // Exactly one box: leaving by these gestures must not ask again when the dialog then closes.
      ASSERT_EQ(ses.h.prompter.boxes().size(), 1u);
      EXPECT_EQ(ses.h.prompter.lastBox().lines, kUnsavedClose);
      bool yes = answer == ui::Answer::Yes;
      EXPECT_EQ(ses.closes(), before + (yes ? 1 : 0));
      EXPECT_EQ(s->isVisible(), !yes);
      // The flag follows the answer. Set after a No, it would tell the screens behind to close
      // while this dialog stays open.
      EXPECT_EQ(ui::vars::flag(ses.h.vars, c.flag), yes);
      if (!yes) EXPECT_TRUE(s->saveShowing());  // the typing is still there to save
    }
  }
}

TEST(KR619S04, WorkedFromTheKeyboardEnterMovesOnAndPressesSave) {
  Session ses;
  auto s = ses.open(2);
  testsupport::activate(s.get());
  EXPECT_EQ(QApplication::focusWidget(), s->divDesc());  // the screen opens on the description
  testsupport::press(Qt::Key_End);  // the box took the focus with its text selected
  QTest::keyClicks(s->divDesc(), " (old)");
  testsupport::press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), s->abrdesc());
  testsupport::press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), s->species());
  testsupport::press(Qt::Key_Return);
  // The notes are read, not typed in: a tab stop that Enter leaves as well.
  EXPECT_EQ(QApplication::focusWidget(), s->notesBox());
  // Node 2 has no notes here, so the read-only box must still be empty after the typing.
  QTest::keyClicks(s->notesBox(), "typed");
  EXPECT_EQ(s->notesBox()->toPlainText(), "");
  testsupport::press(Qt::Key_Return);
  // Save is the next stop because the typed " (old)" has made it show. Return then presses it,
  // since a button, unlike a box, acts on the key.
  EXPECT_EQ(QApplication::focusWidget(), s->saveButton());
  EXPECT_TRUE(s->saveShowing());
  testsupport::press(Qt::Key_Return);
  EXPECT_FALSE(s->saveShowing());
  EXPECT_EQ(ses.field("genstru", s->stored().orecno, "divdesc"), "Shrub roses (old)");
  EXPECT_TRUE(ses.h.prompter.shown().empty());
  EXPECT_EQ(ses.closes(), 0);
}
