/*
 * Drives the genus list screen against a Garden of tables and checks what it shows, asks, opens
 * and leaves behind. A test fills the garden, builds the screen on a Harness whose session
 * variables point at the garden's directories, and calls start() before using it. Answers and
 * child-screen actions must be scripted before the call that needs them, because they take effect
 * inside it. Afterwards the recorded boxes, opened children, session variables and tables are read
 * back. One fixture calls the screen's methods directly; the other sends key presses and records
 * browses.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/krprocs/appcontrol.h"
#include "data/classification/classification.h"
#include "screens/kr619s01.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/keys.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using testsupport::Harness;

namespace {

// The genus list on a garden, with the host's default variables.
struct Screen {
  // Held by reference, so the garden has to outlive the screen working on its directories.
  Garden& garden;
  // Declared before h and s, so it is destroyed after both; the constructor hands its address to
  // setAppControl.
  krprocs::ScriptedAppControl app;
  Harness h;
  std::unique_ptr<kr619::KR619S01> s;

  // The order counts: host defaults go in first, adjust then overrides them, and the screen is
  // made last on the adjusted values. start() is left to the test, which can still change things
  // before it.
  explicit Screen(Garden& g, const std::function<void(session::Store&)>& adjust = {}) : garden(g) {
    krprocs::setAppControl(&app);
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    if (adjust) adjust(h.vars);
    s = std::make_unique<kr619::KR619S01>(h.ctx);
  }
  bool start() { return s->start(); }
  QStringList rows() const {
    QStringList r;
    for (int i = 0; i < s->genusList()->count(); ++i) r << s->genusList()->item(i)->text();
    return r;
  }
  // Puts the cursor behind the last character. For "ac" the position is 2, so nothing stands right
  // of it to be dropped.
  void type(const QString& text) { s->searchChanged(text, static_cast<int>(text.size())); }
};

// Three genera with nodes, one without, one only below the top level.
void standardGarden(Garden& g) {
  // The codes do not follow the names, so a list in code order would fail the order checks: Rosa
  // has the lowest code but comes after Chitalpa.
  g.genus(10, "Rosa");
  g.genus(20, "clematis");
  g.genus(30, "Chitalpa", "x ");
  g.genus(40, "Acer");
  g.genus(50, "Buddleja");
  // The arguments are genus code, parent code, own code and text. Parent 0 means the top level, so
  // Rugosa hangs under Shrub roses.
  g.node(10, 0, 2, "Shrub roses");
  g.node(10, 2, 3, "Rugosa");
  g.node(20, 0, 5, "Large-flowered");
  g.node(30, 0, 2, "Hybrids");
  g.node(50, 7, 8, "Orphan");  // no top-level node: not listed
}

}  // namespace

// Of six genus codes four qualify: 10, 20, 30 and 60 have a node with parent 0, while 40 has no
// node and 50 has one only under parent 7. Names are padded to 30 characters, for example Rosa
// with 4 letters and 26 blanks. The hybrid prefix goes in front and does not count towards the 30.
TEST(KR619S01, ListsGeneraWithTopLevelNodesInStoredNameOrder) {
  Garden g;
  standardGarden(g);
  g.node(60, 0, 2, "No genus row");
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  // Upper-case initials first; the hybrid prefix does not move Chitalpa; a
  // node without a gendata row is listed with a blank name.
  EXPECT_EQ(sc.rows(), (QStringList{QString(), "x Chitalpa" + QString(22, ' '), "Rosa" + QString(26, ' '),
                                    "clematis" + QString(22, ' ')}));
  const session::Array& gens = sc.h.vars.array("gens");
  ASSERT_EQ(gens.rows(), 4u);
  // Row 2 is Chitalpa, as in the list. Column 2 holds the genus code and column 3 the prefix with
  // its trailing blank.
  EXPECT_EQ(gens(2, 2).num(), 30);
  EXPECT_EQ(gens(2, 3).text(), "x ");
  EXPECT_EQ(sc.s->windowTitle(), "KR619S01 - Plant Divisions, Categories and Groups   Prog.Version:-  3");
  EXPECT_TRUE(sc.h.prompter.boxes().empty());
  EXPECT_EQ(sc.h.vars.num("initno"), 999999999999.0);
  EXPECT_EQ(sc.h.vars.text("initchar"), "xxxxxxxxxxx");
}

// A genus without nodes gives no row, so the list falls back to one placeholder. Double-clicking
// that must open nothing and show no message.
TEST(KR619S01, EmptyHierarchyShowsNoneAndIgnoresDoubleClick) {
  Garden g;
  g.genus(10, "Rosa");
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  EXPECT_EQ(sc.rows(), QStringList{"None"});
  sc.s->genusDoubleClick();
  EXPECT_TRUE(sc.h.opener.opened.empty());
  EXPECT_TRUE(sc.h.prompter.shown().empty());
}

TEST(KR619S01, WithoutHybridFieldGeneraHaveNoPrefix) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  // Changed after start(), so the list has to be rebuilt by fillgens() before the setting shows.
  // Genus 60 is not in this garden, which puts Chitalpa in row 0.
  sc.h.vars.set("hybgfield", false);
  sc.s->fillgens();
  EXPECT_EQ(sc.rows()[0], "Chitalpa" + QString(22, ' '));
}

TEST(KR619S01, VersionWarningWhenTheRegisterHasNoRow) {
  Garden g;
  standardGarden(g);
  {
    // The session lives in its own block, so it has ended before the screen opens its tables.
    xbase::DataSession s;
    xbase::WorkArea& p = s.use(g.programDir(), "proglog");
    for (p.goTop(); !p.eof(); p.skip()) p.deleteRecord();
  }
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  EXPECT_EQ(sc.s->windowTitle(), "KR619S01 - Plant Divisions, Categories and Groups");
  // The missing row costs a warning and the version part of the title, but start() still succeeds.
  ASSERT_EQ(sc.h.prompter.boxes().size(), 1u);
  const ui::Message m = sc.h.prompter.boxes()[0];
  EXPECT_EQ(m.title, "Warning");
  EXPECT_EQ(m.icon, ui::Icon::Question);
  EXPECT_EQ(m.lines.first(), "Program:- KR619S01 - Plant Divisions, Categories and Groups");
  EXPECT_EQ(m.lines.last(), "Under the Help tab on the Menu, use the program:- Your local agent details-KR655");
  EXPECT_EQ(m.lines.size(), 11);
}

// Follows one genus from the search box to the tables. Typing fills Text2 with the match, and
// clicking Text2 either reports that the genus is listed or offers to add it.
TEST(KR619S01, TypingFindsAGenusAndAddingItCreatesItsFirstDivision) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  sc.type("ac");
  EXPECT_EQ(sc.s->text2()->text(), "Acer");
  // One letter too many clears Text2 again; a stale match left there would be what the next click
  // adds.
  sc.type("acx");
  EXPECT_EQ(sc.s->text2()->text(), "");
  // Moving the cursor left and typing drops what stood right of it.
  sc.s->searchChanged("aZcer", 2);
  EXPECT_EQ(sc.s->searchBox()->text(), "aZ");
  sc.type("  ro");  // leading blanks go
  EXPECT_EQ(sc.s->searchBox()->text(), "ro");
  EXPECT_EQ(sc.s->text2()->text(), "Rosa");

  // Rosa is in the list already.
  sc.s->text2Click();
  EXPECT_EQ(sc.h.prompter.lastBox().title, "Information");
  EXPECT_EQ(sc.h.prompter.lastBox().lines,
            (QStringList{"Genus:- Rosa" + QString(26, ' '), "", "This Genus is already included in the list"}));

  // Acer has no species rows: its first division gets code 2.
  sc.type("ACE");
  // The answer is queued before the click, since the question is asked and answered inside
  // text2Click().
  sc.h.prompter.script(ui::Answer::No);
  sc.s->text2Click();
  EXPECT_EQ(sc.h.prompter.lastBox().title, "Decide...");
  EXPECT_EQ(sc.h.prompter.lastBox().defaultButton, ui::Answer::No);
  EXPECT_EQ(sc.h.prompter.lastBox().lines,
            (QStringList{"Genus:- Acer", "", "Do you wish to add this Genus to the list?"}));
  // After No the tables must be unchanged. The same click is then repeated with Yes.
  EXPECT_FALSE(data::genusHasHierarchy(sc.h.data, 40));
  sc.h.prompter.script(ui::Answer::Yes);
  sc.s->text2Click();
  ASSERT_TRUE(data::genusHasHierarchy(sc.h.data, 40));
  // The list has been rebuilt, and Acer sorts ahead of Chitalpa.
  EXPECT_EQ(sc.rows().first(), "Acer" + QString(26, ' '));
  // The field checks below read genstru's current row, so they depend on where the area stands
  // after this lookup.
  auto node = data::findNode(sc.h.data, 40, 2);
  ASSERT_TRUE(node.has_value());
  xbase::WorkArea& stru = sc.h.data.area("genstru");
  EXPECT_EQ(stru.get("divdesc").str().substr(0, 26), "Division 1\?\?(Edit to suit)");
  EXPECT_EQ(stru.get("seq").num(), 0);
  EXPECT_EQ(stru.get("abrdesc").str(), std::string(8, ' '));
  ASSERT_TRUE(data::findCompanion(sc.h.data, 40, 2).has_value());
  EXPECT_EQ(sc.h.data.area("specdata").get("species").str().substr(0, 26), "Division 1\?\?(Edit to suit)");

  // Empty Text2: the focus goes back to the search box, nothing is asked.
  size_t before = sc.h.prompter.shown().size();
  // No genus matches, so Text2 is empty. The number of messages is compared with the count taken
  // before, as earlier boxes are still recorded.
  sc.type("zzz");
  sc.s->text2Click();
  EXPECT_EQ(sc.h.prompter.shown().size(), before);
}

namespace {
// Replaces the browse by a record of the call. It returns the record it was asked to open at, as
// if the user had picked the row the browse opens on.
class ScriptedBrowse : public kr619::KR619S01 {
 public:
  using KR619S01::KR619S01;
  // Stays 0 until viewer() is called, which lets tests check that no browse took place.
  uint32_t opened = 0;
  uint32_t viewer(uint32_t start) override {
    opened = start;
    return start;
  }
};
}  // namespace

// The steps of Screen are repeated here because that fixture builds the plain screen, not the one
// with the scripted browse.
TEST(KR619S01, GoNearBeyondTheLastGenusOpensAtTheEnd) {
  Garden g;
  standardGarden(g);
  krprocs::ScriptedAppControl app;
  krprocs::setAppControl(&app);
  Harness h;
  start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
  ScriptedBrowse s(h.ctx);
  ASSERT_TRUE(s.start());
  s.searchBox()->setText(" zz ");
  s.goNear();
  EXPECT_EQ(s.searchBox()->text(), "ZZ");
  // One past the last record: with five genus rows this is 6. No genus stands there, so Text2
  // stays empty and nothing is asked.
  EXPECT_EQ(s.opened, h.data.area("gendata").recCount() + 1);
  EXPECT_EQ(s.text2()->text(), "");
  EXPECT_TRUE(h.prompter.shown().empty());
  // Near "a": Acer, which is not in the list yet.
  s.searchBox()->setText("a");
  h.prompter.script(ui::Answer::No);
  s.goNear();
  EXPECT_EQ(s.text2()->text(), "Acer");
  EXPECT_EQ(h.prompter.lastBox().title, "Decide...");
  // Near "bu": Buddleja has nodes, though none at the top level.
  s.searchBox()->setText("bu");
  s.goNear();
  EXPECT_EQ(h.prompter.lastBox().title, "Information");
}

TEST(KR619S01, DoubleClickOpensTheDivisionsAndRebuildsWhenTheGenusEmptied) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  // isVisible() is false for a screen that was not shown, so the checks on closing below need
  // this.
  sc.s->show();
  sc.s->genusList()->setCurrentRow(1);  // Rosa
  // Runs inside genusDoubleClick(), when the child opens. It can therefore check what the screen
  // set beforehand and then empty the genus, as a user could in the child.
  sc.h.opener.onOpen["KR619S02"] = [&](ui::Form*) {
    EXPECT_EQ(sc.h.vars.num("genuscd"), 10);
    EXPECT_EQ(sc.h.vars.text("genus"), "Rosa" + std::string(26, ' '));
    EXPECT_FALSE(sc.h.vars.logical("adding"));
    xbase::WorkArea& stru = sc.h.data.area("genstru");
    for (stru.goTop(); !stru.eof(); stru.skip())
      if (stru.get("genuscd").num() == 10) stru.deleteRecord();
  };
  sc.s->genusDoubleClick();
  ASSERT_EQ(sc.h.opener.names(), QStringList{"KR619S02"});
  EXPECT_EQ(sc.h.opener.opened[0].parentOffdoing, "XXXX");
  EXPECT_FALSE(sc.rows().join("|").contains("Rosa"));
  EXPECT_TRUE(sc.s->isVisible());
  EXPECT_FALSE(sc.h.vars.logical("goscreen1"));

  // A genus that lost its nodes since the list was built.
  sc.s->genusList()->setCurrentRow(0);  // x Chitalpa
  // Deletes the node without telling the screen. Its list still offers Chitalpa, and the double
  // click has to notice that the node is gone.
  g.deleteWhere("genstru", [](xbase::WorkArea& wa) { return wa.get("genuscd").num() == 30; });
  sc.s->genusDoubleClick();
  EXPECT_EQ(sc.h.prompter.statuses(), std::vector<QString>{"ERROR:- Record not found in GENSTRU"});
  EXPECT_EQ(sc.h.prompter.shown().back().statusMs, 2000);
  // Still the one opening from before: the error stopped the second double click ahead of the
  // child.
  EXPECT_EQ(sc.h.opener.opened.size(), 1u);

  // getoutprog set in the child: the first screen closes.
  sc.s->genusList()->setCurrentRow(0);
  sc.h.opener.onOpen["KR619S02"] = [&](ui::Form*) { sc.h.vars.set("getoutprog", true); };
  // Chitalpa needs a top-level node again, or the double click would end in the error above and
  // the child would not run.
  g.node(30, 0, 4, "Again");
  sc.s->fillgens();
  sc.s->genusList()->setCurrentRow(0);
  sc.s->genusDoubleClick();
  EXPECT_FALSE(sc.s->isVisible());
}

// Compares the session before and after closing: tables and variables that exist while the screen
// is open must be gone, and the host's flags must read false, including pumasteropen, which starts
// out true.
TEST(KR619S01, ClosingReleasesTheSessionAndClosesEveryTable) {
  Garden g;
  standardGarden(g);
  Screen sc(g, [](session::Store& v) { v.set("pumasteropen", true); });
  ASSERT_TRUE(sc.start());
  sc.s->show();
  EXPECT_TRUE(sc.h.data.used("genstru"));
  EXPECT_TRUE(sc.h.data.used("artsourc"));
  EXPECT_TRUE(sc.h.vars.exists("gens"));
  sc.s->closeRightClick();  // on this screen right-click only closes
  EXPECT_FALSE(sc.s->isVisible());
  EXPECT_TRUE(sc.h.data.aliases().empty());
  for (const char* gone : {"gens", "divs", "hasSEQ", "adding", "genuscd", "genus", "info", "divdesc", "npubvar1"})
    EXPECT_FALSE(sc.h.vars.exists(gone)) << gone;
  EXPECT_FALSE(sc.h.vars.logical("tutison"));
  EXPECT_FALSE(sc.h.vars.logical("getoutprog"));
  EXPECT_FALSE(sc.h.vars.logical("pumasteropen"));
}

// The tutorial starts with its three steps marked done. start() has to go back to step 1, clear
// those marks and look up the language name through altlangno, here 2, without its trailing
// blanks.
TEST(KR619S01, PrimesAHostTutorial) {
  Garden g;
  standardGarden(g);
  for (int step = 1; step <= 3; ++step)
    g.add("tutorial",
          {{"tutorno", xbase::Value::number(7)}, {"stepno", xbase::Value::number(step)},
           {"donethis", xbase::Value::logical(true)}, {"altlangno", xbase::Value::number(2)}},
          true);
  g.add("language", {{"altlangno", xbase::Value::number(2)}, {"olangname", xbase::Value::text("Deutsch   ")}}, true);
  Screen sc(g, [](session::Store& v) {
    v.set("tutison", true);
    v.set("tutorno", 7);
  });
  ASSERT_TRUE(sc.start());
  // The screen is not shown in this test, so isVisible() would be false in any case; isVisibleTo()
  // asks whether the button would appear with its screen.
  EXPECT_TRUE(sc.s->tutorialButton()->isVisibleTo(sc.s.get()));
  EXPECT_EQ(sc.h.vars.num("stepno"), 1);
  EXPECT_EQ(sc.h.vars.text("olangname"), "Deutsch");
  EXPECT_EQ(sc.h.prompter.lastBox().title, "Reminder,,,");
  EXPECT_EQ(sc.h.prompter.lastBox().lines,
            (QStringList{"A Tutorial has been primed", "",
                         "In the NEXT screen to appear, Click on the Tutorial Icon to begin"}));
  xbase::WorkArea& tut = sc.h.data.area("tutorial");
  for (tut.goTop(); !tut.eof(); tut.skip()) EXPECT_FALSE(tut.get("donethis").boolean());
}

namespace {
// The genus list worked from the keyboard, with the browse scripted.
struct KeyedScreen {
  krprocs::ScriptedAppControl app;
  Harness h;
  std::unique_ptr<ScriptedBrowse> s;
  int browsed = 0;

  explicit KeyedScreen(Garden& g) {
    krprocs::setAppControl(&app);
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    s = std::make_unique<ScriptedBrowse>(h.ctx);
    // ASSERT_TRUE cannot be used in a constructor, as it returns from the function with a
    // value-less return statement; a failed start is recorded and the test goes on.
    EXPECT_TRUE(s->start());
    // Comes after start(), because the tests check which widget has the keyboard focus, and that
    // needs an active window.
    testsupport::activate(s.get());
  }
  // Titles in the order the boxes appeared. Nothing clears the prompter in between, so the list
  // grows over a test and an extra box would show up in it.
  QStringList titles() const {
    QStringList t;
    for (const auto& m : h.prompter.boxes()) t << m.title;
    return t;
  }
};
}  // namespace

// One key press must lead to one action. The titles collected so far and the browse record
// together show whether Enter also set off Go Near or asked a second time.
TEST(KR619S01, EnterInTheSearchBoxActsAsAClickOnText2AndNothingElse) {
  Garden g;
  standardGarden(g);
  KeyedScreen k(g);
  QLineEdit* search = k.s->searchBox();
  // Text2 empty: the focus stays in the search box and nothing opens.
  QTest::keyClicks(search, "zz");
  testsupport::pressIn(search, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), search);
  EXPECT_TRUE(k.h.prompter.shown().empty());
  EXPECT_EQ(k.s->opened, 0u);  // no browse
  // A genus found: its question, and neither Go Near nor a second question.
  search->clear();
  QTest::keyClicks(search, "ac");
  ASSERT_EQ(k.s->text2()->text(), "Acer");
  k.h.prompter.script(ui::Answer::Yes);
  testsupport::pressIn(search, Qt::Key_Return);
  EXPECT_EQ(k.titles(), QStringList{"Decide..."});
  EXPECT_EQ(k.s->opened, 0u);
  EXPECT_TRUE(data::genusHasHierarchy(k.h.data, 40));
  // Now listed: the information box, and again only that on the next Enter.
  testsupport::pressIn(search, Qt::Key_Return);
  // The Enter key of the number pad has its own key code and modifier, so it is tested besides
  // Return.
  testsupport::pressIn(search, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(k.titles(), (QStringList{"Decide...", "Information", "Information"}));
  EXPECT_EQ(k.s->opened, 0u);
  EXPECT_TRUE(k.h.opener.opened.empty());
  // Enter on Text2 itself does what its click does.
  testsupport::pressIn(k.s->text2(), Qt::Key_Return);
  EXPECT_EQ(k.titles().size(), 4);
  // Enter on Go Near presses it: one browse, one round of the add steps.
  testsupport::pressIn(k.s->findChild<QPushButton*>("GoNear"), Qt::Key_Return);
  EXPECT_EQ(k.s->opened, 4u);  // Acer, near "AC"
  // Acer was added above, so the browse leads to one more information box and not to a question.
  EXPECT_EQ(k.titles().size(), 5);
  EXPECT_EQ(k.titles().last(), "Information");
}

// Enter must go by the selection, not by the list's current row, which can remain when the
// selection is cleared.
TEST(KR619S01, EnterOnASelectedGenusRowOpensItAndEscapeDoesNothing) {
  Garden g;
  standardGarden(g);
  KeyedScreen k(g);
  QListWidget* list = k.s->genusList();
  EXPECT_EQ(QApplication::focusWidget(), list);  // the screen opens on the list
  list->setCurrentRow(1);  // Rosa
  testsupport::pressIn(list, Qt::Key_Return);
  ASSERT_EQ(k.h.opener.names(), QStringList{"KR619S02"});
  EXPECT_EQ(k.h.vars.num("genuscd"), 10);
  EXPECT_EQ(k.s->opened, 0u);
  // A row no longer shown selected (Ctrl+Space) opens nothing.
  testsupport::pressIn(list, Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(list->selectedItems().isEmpty());
  testsupport::pressIn(list, Qt::Key_Return);
  EXPECT_EQ(k.h.opener.opened.size(), 1u);
  // Escape is no way out of the program.
  for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(k.s->searchBox())})
    testsupport::pressIn(w, Qt::Key_Escape);
  EXPECT_TRUE(k.s->isVisible());
  // This entry would be recorded if the screen had closed; the divisions screen's tests recognise
  // closing by the same kind of entry.
  EXPECT_FALSE(k.h.hooks.calls.contains("resizform KR619S01 C"));
}
