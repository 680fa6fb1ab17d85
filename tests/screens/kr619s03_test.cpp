/*
 * Drives the dialog that adds a category or sub-category to a genus, from opening through typing,
 * adding and closing. Session builds the tables, prepares the host variables and opens the dialog;
 * the tests then act on its boxes and buttons and read back the rows, the message boxes and the
 * recorded close calls. A new entry is a pair: a node in genstru and a companion in specdata,
 * sharing one code. Variables, tables and counters belong to the Session, so they carry over from
 * one dialog to the next within a test.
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
#include "screens/kr619s03.h"
#include "screens/kr619startend.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/keys.h"
#include "ui/controls.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

using testsupport::Garden;
using testsupport::Harness;

namespace {

// The session as the genus list leaves it, on genus 10 "Rosa": "Shrub
// roses" (2, group SHR) with "Rugosa" (3) below it, and the real species
// "canina" (4).
struct Session {
  // The destructor body runs before the members go, so the trapped errors are still there to
  // report. The trap handler captures this, so a Session must stay where it was built.
  Garden g;
  Harness h;

  // The extra rows from fill go in after the standard ones and before prepareSession, so the
  // session starts with them already in the tables.
  explicit Session(const std::function<void(Garden&)>& fill = {}) {
    g.genus(10, "Rosa");
    g.node(10, 0, 2, "Shrub roses", 1);
    g.node(10, 2, 3, "Rugosa", 1);
    g.species(10, 4, "canina");
    if (fill) fill(g);
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    kr619::prepareSession(h.ctx, [this](const ui::TrapInput& in) { h.trapped.push_back(in); });
    {
      // The group code is written through the open work area, because the node() calls above pass
      // none. The loop leaves genstru past its last row, so a test has to position it before
      // reading from it.
      xbase::WorkArea& stru = h.data.area("genstru");
      for (stru.goTop(); !stru.eof(); stru.skip())
        if (stru.get("soncd").num() == 2) stru.replace("abrdesc", xbase::Value::text("SHR"));
    }
    h.vars.set("genuscd", 10.0);
    h.vars.set("genus", "Rosa");
    h.vars.set("adding", true);
  }
  ~Session() {
    for (const auto& t : h.trapped) ADD_FAILURE() << "trapped: " << t.message.toStdString() << " in " << t.routine.toStdString();
  }

  // The arguments are the mode, the parent's code and the parent's description; TOP passes 0 and
  // an empty text. The factory's result goes straight into the unique_ptr, which owns it since no
  // parent widget is given. EXPECT is used because ASSERT cannot return from a function with a
  // result.
  std::unique_ptr<kr619::KR619S03> open(const QVariantList& args) {
    std::unique_ptr<kr619::KR619S03> s(static_cast<kr619::KR619S03*>(kr619::makeKR619S03(h.ctx, nullptr, args)));
    EXPECT_TRUE(s->start());
    return s;
  }
  // Counts over the whole Session, not per dialog: a test that opens several sees 1, 2, 3 and so
  // on.
  int closes() const { return static_cast<int>(h.hooks.calls.count("resizform KR619S03 C")); }
  uint32_t rows(const char* alias) { return h.data.area(alias).recCount(); }
};

// Sends the event without moving the focus, so the box's leave handling runs alone. The reason
// matters: the dialog treats a Tab and a deactivated window differently.
void leave(QWidget* box, Qt::FocusReason why = Qt::TabFocusReason) {
  QFocusEvent out(QEvent::FocusOut, why);
  QApplication::sendEvent(box, &out);
}

// setText sends no focus event, so neither the defaults nor the group-code clean-up run and the
// values reach Add exactly as given.
void fill(kr619::KR619S03& s, const QString& desc, const QString& abr, const QString& species) {
  s.divDesc()->setText(desc);
  s.abrdesc()->setText(abr);
  s.species()->setText(species);
}

}  // namespace

TEST(KR619S03, OpensAsTheModeAsks) {
  Session ses;
  auto top = ses.open({"TOP", 0.0, QString()});
  EXPECT_EQ(top->windowTitle(), "KR619S03 - Adding a  Plant Category/Division");
  EXPECT_EQ(top->modemsg()->text(), "ADDING a Plant Category or Division");
  EXPECT_EQ(top->genusBox()->text(), "Rosa");
  // isHidden and isVisibleTo ask about the widget's own state, so they work without the window
  // being on screen.
  EXPECT_TRUE(top->dadBox()->isHidden());
  EXPECT_TRUE(top->dadLabel()->isHidden());
  EXPECT_EQ(top->focusWidget(), top->divDesc());
  EXPECT_TRUE(top->abrdesc()->isEnabled());
  EXPECT_EQ(top->addcd(), "TOP");
  EXPECT_EQ(top->dadcd(), 0);
  EXPECT_FALSE(top->tutorialButton()->isVisibleTo(top.get()));
  EXPECT_EQ(top->helpButton(), nullptr);
  EXPECT_TRUE(top->shade()->isHidden());
  // findChild goes by object name, case included, and its result is used unchecked: renaming a box
  // in the dialog makes this line dereference null.
  for (auto [name, limit] : {std::pair{"DivDesc", 75}, {"abrdesc", 8}, {"SPECIES", 30}})
    EXPECT_EQ(top->findChild<QLineEdit*>(name)->maxLength(), limit) << name;
  QStringList captions;
  for (QLabel* l : top->findChildren<QLabel*>()) captions << l->text();
  for (const char* c : {"Genus", "PARENT Category Description", "Category/Division Description (75 characters max)",
                        "Classification Group (8 characters max) - Also used in Global Editing screens KR100S30",
                        "Abbreviated description (30 characters max)",
                        "Do not enter brackets, Hortiva Vantor will do this for you in screens and reports"})
    EXPECT_TRUE(captions.contains(c)) << c;
  EXPECT_EQ(top->findChild<QPushButton*>("ADD")->text(), "Add");
  EXPECT_EQ(top->findChild<QPushButton*>("cmdClose")->text(), "Close");

  // Both variables are set before the second dialog opens, as its opening state depends on them:
  // tutison brings out the tutorial button, and hasSEQ being false disables the group-code box.
  ses.h.vars.set("tutison", true);
  ses.h.vars.set("hasSEQ", false);
  auto sub = ses.open({"SUB", 2.0, "Shrub roses"});
  EXPECT_EQ(sub->modemsg()->text(), "ADDING a Plant Sub-Category or Sub-Division");
  EXPECT_FALSE(sub->dadBox()->isHidden());
  EXPECT_EQ(sub->dadBox()->text(), "Shrub roses");
  EXPECT_EQ(sub->dadcd(), 2);
  EXPECT_FALSE(sub->abrdesc()->isEnabled());
  EXPECT_TRUE(sub->tutorialButton()->isVisibleTo(sub.get()));
  EXPECT_TRUE(ses.h.prompter.shown().empty());
}

TEST(KR619S03, LeavingTheDescriptionFillsEmptyBoxesEveryTime) {
  Session ses;
  auto s = ses.open({"TOP", 0.0, QString()});
  s->divDesc()->setText("(Old) garden roses of the nineteenth century");
  leave(s->divDesc());
  // The abbreviated description takes the first 30 characters, which is that box's limit, so the
  // text ends inside "nineteenth". The group code takes the first four, opening bracket included.
  EXPECT_EQ(s->species()->text(), "(Old) garden roses of the nine");
  EXPECT_EQ(s->abrdesc()->text(), "(Old");  // not normalised until its own box is left

  // Clearing a default and leaving again refills it; a typed value stays.
  s->abrdesc()->clear();
  s->species()->setText("Old roses");
  leave(s->divDesc());
  EXPECT_EQ(s->abrdesc()->text(), "(Old");
  EXPECT_EQ(s->species()->text(), "Old roses");

  // The window losing the focus is not leaving the box.
  s->abrdesc()->clear();
  leave(s->divDesc(), Qt::ActiveWindowFocusReason);
  EXPECT_EQ(s->abrdesc()->text(), "");

  // Leaving the group-code box normalises it.
  s->abrdesc()->setText(" ( (ol) ");
  leave(s->abrdesc());
  EXPECT_EQ(s->abrdesc()->text(), "ol      ");
  s->abrdesc()->setText("A(B)C");
  leave(s->abrdesc());
  EXPECT_EQ(s->abrdesc()->text(), "A(B)C   ");
}

TEST(KR619S03, WithoutSeqTheGroupCodeStaysEmptyAndUnchecked) {
  Session ses;
  ses.h.vars.set("hasSEQ", false);
  auto s = ses.open({"SUB", 2.0, "Shrub roses"});
  s->divDesc()->setText("Alba");
  leave(s->divDesc());
  EXPECT_EQ(s->abrdesc()->text(), "");
  EXPECT_EQ(s->species()->text(), "Alba");
  s->addButton()->click();
  EXPECT_TRUE(ses.h.prompter.shown().empty());
  ASSERT_TRUE(s->added());
  // Codes 2 and 3 are nodes and 4 is a species, so the new node gets 5: nodes and species share
  // one run of codes. findNode also makes the row current, which the reads below depend on.
  ASSERT_TRUE(data::findNode(ses.h.data, 10, 5));
  xbase::WorkArea& stru = ses.h.data.area("genstru");
  EXPECT_EQ(stru.get("dadcd").num(), 2);
  // Without hasSEQ the listing order stays 0, although the sibling "Rugosa" has order 1 and would
  // otherwise lead to 2.
  EXPECT_EQ(stru.get("seq").num(), 0);
  EXPECT_EQ(stru.get("abrdesc").str(), std::string(8, ' '));
}

TEST(KR619S03, AddRefusesEachCheckWithItsMessageAndFocus) {
  Session ses;
  auto s = ses.open({"SUB", 2.0, "Shrub roses"});
  struct Case {
    const char* desc;
    const char* abr;
    const char* species;
    const char* title;
    const char* text;
    const char* focus;
  } cases[] = {
      {"   ", "NEW", "new", "Warning", "A description is required", "DivDesc"},
      {"RUGOSA ", "NEW", "new", "Operation Cancelled", "This Plant Division already exists", "DivDesc"},
      {"Alba", " ", "new", "Warning", "A Classification Group Code is required", "abrdesc"},
      {"Alba", "shr", "new", "Operation Cancelled", "Classification Group already exists", "abrdesc"},
      {"Alba", "ALB", "", "Warning", "Abbreviated description required", "SPECIES"},
      {"Alba", "ALB", "Canina", "Operation Cancelled", "Abbreviated description already exists", "SPECIES"},
  };
  uint32_t before[2] = {ses.rows("genstru"), ses.rows("specdata")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fill(*s, c.desc, c.abr, c.species);
    // The focus starts on Add, so finding it on the named box afterwards proves that the refusal
    // moved it there.
    s->addButton()->setFocus();
    s->addButton()->click();
    const ui::Message m = ses.h.prompter.lastBox();
    EXPECT_EQ(m.icon, ui::Icon::Exclamation);
    EXPECT_EQ(m.buttons, ui::Buttons::Ok);
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.lines, QStringList{c.text});
    ASSERT_NE(s->focusWidget(), nullptr);
    EXPECT_EQ(s->focusWidget()->objectName(), c.focus);
    EXPECT_EQ(s->divDesc()->text(), c.desc);  // the entries stay for correcting
    // exact() is a setting of the shared data session, so a refusal that left it on would change
    // later lookups.
    EXPECT_FALSE(ses.h.data.exact());
  }
  EXPECT_EQ(ses.h.prompter.boxes().size(), std::size(cases));
  EXPECT_FALSE(s->added());
  EXPECT_EQ(ses.closes(), 0);
  EXPECT_EQ(ses.rows("genstru"), before[0]);
  EXPECT_EQ(ses.rows("specdata"), before[1]);
}

TEST(KR619S03, AddWritesTheNodeAndItsCompanionAndCloses) {
  Session ses([](Garden& g) { g.genus(40, "Acer"); });
  // Genus 40 has no species rows: its first node gets code 2.
  ses.h.vars.set("genuscd", 40.0);
  auto first = ses.open({"TOP", 0.0, QString()});
  fill(*first, "Palmatum group", "(PAL)", "palmatum grp");
  first->addButton()->click();
  EXPECT_TRUE(ses.h.prompter.shown().empty());
  EXPECT_TRUE(first->added());
  EXPECT_EQ(ses.closes(), 1);
  ASSERT_TRUE(data::findNode(ses.h.data, 40, 2));
  xbase::WorkArea& stru = ses.h.data.area("genstru");
  EXPECT_EQ(stru.get("dadcd").num(), 0);
  EXPECT_EQ(xbase::trimRight(stru.get("divdesc").str()), "Palmatum group");
  EXPECT_EQ(stru.get("abrdesc").str(), "(PAL)   ");  // the box was not left: stored as typed
  EXPECT_EQ(stru.get("seq").num(), 1);
  ASSERT_TRUE(data::findCompanion(ses.h.data, 40, 2));
  EXPECT_EQ(xbase::trimRight(ses.h.data.area("specdata").get("species").str()), "palmatum grp");

  // The next top-level division after a genus's first one (order 0) gets
  // listing order 1.
  ASSERT_TRUE(data::appendNode(ses.h.data, data::firstDivision(50), true).ok());
  ses.h.vars.set("genuscd", 50.0);
  auto second = ses.open({"TOP", 0.0, QString()});
  fill(*second, "Second", "SEC", "Second");
  second->addButton()->click();
  ASSERT_TRUE(second->added());
  ASSERT_TRUE(data::findNode(ses.h.data, 50, 3));
  EXPECT_EQ(stru.get("seq").num(), 1);
  EXPECT_EQ(stru.get("genuscd").num(), 50);
}

// The existing children have orders 1, 2 and 5. The new one gets the highest plus one, 6, and not
// the count plus one, which would be 4. Its code is 7, after 6.
TEST(KR619S03, SubDivisionGoesLastAmongItsSiblings) {
  Session ses([](Garden& g) {
    g.node(10, 2, 5, "Two", 2);
    g.node(10, 2, 6, "Five", 5);
  });
  auto s = ses.open({"SUB", 2.0, "Shrub roses"});
  fill(*s, "Six", "SIX", "Six");
  s->addButton()->click();
  ASSERT_TRUE(s->added());
  ASSERT_TRUE(data::findNode(ses.h.data, 10, 7));
  EXPECT_EQ(ses.h.data.area("genstru").get("dadcd").num(), 2);
  EXPECT_EQ(ses.h.data.area("genstru").get("seq").num(), 6);
}

TEST(KR619S03, CodesBeyondTheListsLimitAreRefused) {
  // One species row at 999 is enough: the next code would be 1000, and that is refused even though
  // no division is near the limit.
  Session ses([](Garden& g) { g.species(10, 999, "last"); });
  auto s = ses.open({"TOP", 0.0, QString()});
  uint32_t before[2] = {ses.rows("genstru"), ses.rows("specdata")};
  fill(*s, "Alba", "ALB", "Alba");
  s->addButton()->click();
  // The expected title and line count come from the data layer, so this checks that the dialog
  // passes the refusal on and does not fix its wording.
  data::Refusal want = data::refusalOf(data::AddRefusal::CodeTooHigh);
  ASSERT_EQ(ses.h.prompter.boxes().size(), 1u);
  EXPECT_EQ(ses.h.prompter.lastBox().title.toStdString(), want.title);
  EXPECT_EQ(ses.h.prompter.lastBox().lines.size(), static_cast<qsizetype>(want.lines.size()));
  EXPECT_EQ(ses.h.prompter.lastBox().icon, ui::Icon::Exclamation);
  EXPECT_FALSE(s->added());
  EXPECT_EQ(ses.closes(), 0);
  EXPECT_EQ(ses.rows("genstru"), before[0]);
  EXPECT_EQ(ses.rows("specdata"), before[1]);
}

TEST(KR619S03, CloseGesturesAreTheStandardOnes) {
  Session ses;
  QWidget* button = nullptr;
  {
    auto s = ses.open({"TOP", 0.0, QString()});
    s->divDesc()->setText("Typed but not added");
    s->closeButton()->click();
    EXPECT_EQ(ses.closes(), 1);
    EXPECT_TRUE(ses.h.prompter.shown().empty());
    EXPECT_FALSE(ses.h.vars.logical("getoutprog"));
    EXPECT_FALSE(ses.h.vars.logical("goscreen1"));
  }
  {
    auto s = ses.open({"TOP", 0.0, QString()});
    button = s->closeButton();
    QPointF at(5, 5);
    // A right click needs both events. The release reports no buttons held, as Qt does once the
    // last one is up.
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(ses.closes(), 2);
    EXPECT_TRUE(ses.h.vars.logical("getoutprog"));
  }
  // The flag outlives the dialog that set it; without this reset the wheel block's check that
  // getoutprog is false would fail.
  ses.h.vars.set("getoutprog", false);
  {
    auto s = ses.open({"TOP", 0.0, QString()});
    button = s->closeButton();
    QPointF at(5, 5);
    QWheelEvent wheel(at, button->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(button, &wheel);
    EXPECT_EQ(ses.closes(), 3);
    EXPECT_TRUE(ses.h.vars.logical("goscreen1"));
    EXPECT_FALSE(ses.h.vars.logical("getoutprog"));
  }
  {
    auto s = ses.open({"TOP", 0.0, QString()});
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(s.get(), &esc);
    EXPECT_EQ(ses.closes(), 4);
  }
  EXPECT_TRUE(ses.h.prompter.shown().empty());
  EXPECT_EQ(ses.rows("genstru"), 2u);
}

TEST(KR619S03, WorkedFromTheKeyboardEnterMovesOnThroughTheBoxesAndPressesAdd) {
  Session ses;
  auto s = ses.open({"SUB", 2.0, QString("Shrub roses")});
  testsupport::activate(s.get());
  EXPECT_EQ(QApplication::focusWidget(), s->divDesc());  // the screen opens on the description
  QTest::keyClicks(s->divDesc(), "Moss roses");
  testsupport::press(Qt::Key_Return);
  // Leaving the description filled the defaults; the focus went on as Tab's.
  EXPECT_EQ(QApplication::focusWidget(), s->abrdesc());
  EXPECT_EQ(s->abrdesc()->text(), "Moss");
  EXPECT_EQ(s->species()->text(), "Moss roses");
  // Selecting the text makes the typed code replace the default "Moss"; appended to it, the box
  // would stop at its 8-character limit.
  s->abrdesc()->selectAll();
  QTest::keyClicks(s->abrdesc(), "(MOS)");
  // Qt reports the keypad's Enter as a different key from Return, so both are tried.
  testsupport::press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(QApplication::focusWidget(), s->species());
  EXPECT_EQ(s->abrdesc()->text(), "MOS     ");
  // Enter in the last box moves on to Add without pressing it.
  testsupport::press(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), s->addButton());
  // Still the two nodes of the fixture: the first Return only reached the button, and the next one
  // presses it.
  EXPECT_EQ(ses.rows("genstru"), 2u);
  testsupport::press(Qt::Key_Return);
  EXPECT_TRUE(s->added());
  EXPECT_EQ(ses.rows("genstru"), 3u);
  EXPECT_EQ(ses.closes(), 1);
  EXPECT_TRUE(ses.h.prompter.shown().empty());
}
