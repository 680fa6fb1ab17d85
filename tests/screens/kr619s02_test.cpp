/*
 * Tests the screen that shows one genus's divisions as an indented tree and lets the user add,
 * edit, nudge and print them. Each test fills a Garden with tables, puts a Screen on it and calls
 * start(); most then drive the form through its methods, its buttons or real keys. The dialogs it
 * opens are played by onOpen callbacks that change the same tables, so the rows read afterwards
 * show whether the list was filled again. Boxes, print jobs, trapped errors and closes are
 * recorded for checking.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "data/classification/classification.h"
#include "data/sentinels.h"
#include "screens/divisionsreport.h"
#include "screens/kr619s02.h"
#include "screens/kr619startend.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/keys.h"
#include "ui/scriptedreportwriter.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

using testsupport::Garden;
using testsupport::Harness;
using ui::Answer;
using ui::Icon;

namespace {

// Differs from the node codes 2 to 7 used below, so a genus code taken for a node code would not
// match.
constexpr double kGenus = 10;
// Padded to 30 characters, 4 of text and 26 blanks. The genus box is expected to show the name
// with its padding.
const QString kRosa = "Rosa" + QString(26, ' ');

// The divisions screen on a genus, with the session prepared as the genus
// list prepares it.
struct Screen {
  // The form uses both the harness and the writer. Members are destroyed in reverse order, so s
  // has to stay last for the form to go before them.
  Harness h;
  ui::ScriptedReportWriter writer;
  std::unique_ptr<kr619::KR619S02> s;

  explicit Screen(Garden& g, double genus = kGenus) {
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    // Trapped errors are only gathered here and do not fail a test by themselves, since the
    // printing test provokes one and checks it.
    kr619::prepareSession(h.ctx, [this](const ui::TrapInput& in) { h.trapped.push_back(in); });
    // The screen takes its genus from session variables, not from arguments, so they are set
    // before the form is made.
    h.vars.set("initno", data::kInitNo);
    h.vars.set("initchar", data::kInitChar);
    h.vars.set("genuscd", genus);
    h.vars.set("genus", kRosa.toStdString());
    h.vars.set("adding", false);
    // The form is made without a parent, so the unique_ptr is its only owner.
    s.reset(static_cast<kr619::KR619S02*>(kr619::makeKR619S02(h.ctx, nullptr, {})));
    s->setReportWriter(&writer);
  }
  bool start() { return s->start(); }
  QStringList rows() const {
    QStringList r;
    for (int i = 0; i < s->divsList()->count(); ++i) r << s->divsList()->item(i)->text();
    return r;
  }
  // Counts rows from 1, as selectedRow() and the divs array do, while the list widget counts from
  // 0: select(3) makes index 2 current.
  void select(int row) { s->divsList()->setCurrentRow(row - 1); }
  template <class T = QWidget>
  T* control(const char* name) const {
    return s->findChild<T*>(name);
  }
  // Reads the close from the log of hook calls. Many tests never show the form, and for those
  // isVisible() could not tell a closed screen from an open one.
  bool closed() const { return h.hooks.calls.contains("resizform KR619S02 C"); }
  xbase::WorkArea& area(const char* alias) { return h.data.area(alias); }
  // Marks the current rows of genstru and specdata deleted, as the edit
  // dialog deletes a node.
  void deleteCurrentNode() {
    // Deletes whatever record each work area stands on. It is right only inside the edit dialog's
    // callback, when the screen has already placed both areas on the node.
    area("genstru").deleteRecord();
    area("specdata").deleteRecord();
  }
};

// B before A at the top; B1 with a child, then B2, under B; A1 under A.
void standardGarden(Garden& g) {
  g.genus(kGenus, "Rosa");
  // The arguments are genus, parent code (0 at the top), own code, text and listing order. B has
  // order 1 and A order 2, so B is listed first although A was added first and has the lower code.
  g.node(kGenus, 0, 2, "A", 2);
  g.node(kGenus, 0, 3, "B", 1);
  g.node(kGenus, 3, 4, "B1", 1);
  g.node(kGenus, 3, 5, "B2", 2);
  g.node(kGenus, 4, 6, "B1a", 1);
  g.node(kGenus, 2, 7, "A1", 1);
}

// Each level below the top is indented by five blanks, and a node's whole sub-tree comes before
// its next sibling. Tests name these rows from 1: B1a is row 3, A is row 5.
const QStringList kRows{"B", "     B1", "          B1a", "     B2", "A", "     A1"};

}  // namespace

TEST(KR619S02, OpensOnTheIndentedHierarchyWithRowOneSelected) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  EXPECT_EQ(sc.s->windowTitle(), "KR619S02 - Working with Divisions of a Genus");
  EXPECT_EQ(sc.rows(), kRows);
  EXPECT_EQ(sc.s->selectedRow(), 1);
  EXPECT_EQ(sc.s->printx(), 1);
  EXPECT_EQ(sc.s->genusBox()->text(), kRosa);
  EXPECT_TRUE(sc.s->genusBox()->isReadOnly());
  EXPECT_EQ(sc.s->genusBox()->objectName(), "genus");
  // The session array divs runs parallel to the list, counted from 1: its row 3, column 1 is B1a
  // with its ten blanks.
  EXPECT_EQ(sc.h.vars.array("divs").rows(), 6u);
  EXPECT_EQ(sc.h.vars.array("divs")(3, 1).text(), "          B1a");

  for (auto [name, caption] : {std::pair{"adddiv", "Add Division"}, {"ADDSUB", "Add Sub Division"},
                               {"prtPreview", "Preview"}, {"PrtPrint", "Print"}, {"TUT", "Tutorial"},
                               {"cmdClose", "Close"}}) {
    auto* b = sc.control<QPushButton>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->text(), caption);
  }
  QStringList labels;
  for (auto* l : sc.s->findChildren<QLabel*>()) labels << l->text();
  for (const char* text : {"Double click on a line to edit", "Genus", "Nudge", "Listing Order"})
    EXPECT_TRUE(labels.contains(text)) << text;
  for (const char* name : {"divsindx", "Shufleup", "Shufledown", "DoPrint", "FLAG", "lbImage"})
    EXPECT_NE(sc.control(name), nullptr) << name;
  EXPECT_TRUE(sc.control("Shufleup")->isEnabled());
  // The form has not been shown, so isVisible() would be false for all its controls. isVisibleTo()
  // asks whether a control would appear if the form did.
  EXPECT_FALSE(sc.control("DoPrint")->isVisibleTo(sc.s.get()));
  EXPECT_FALSE(sc.control("TUT")->isVisibleTo(sc.s.get()));  // tutison is false
  EXPECT_FALSE(sc.control("lbImage")->isVisibleTo(sc.s.get()));
  ASSERT_NE(sc.control("Command3"), nullptr);
  EXPECT_EQ(sc.control("Command3")->toolTip(), "Help");
  // The code belongs to the control: dropping help on the list later puts this same KR019S0201
  // into callcode.
  EXPECT_EQ(sc.s->helpCodeOf(sc.control("divsindx")), "KR019S0201");
  EXPECT_EQ(sc.s->helpCodeOf(sc.control("ADDSUB")), "KR019S0202");
  EXPECT_EQ(sc.s->helpCodeOf(sc.control("adddiv")), "KR019S0203");
  EXPECT_TRUE(sc.h.prompter.shown().empty());
}

TEST(KR619S02, ASubDivisionAddedAppearsLastUnderItsParentAfterTheSubTrees) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  // Plays the add dialog. It takes the parent's code from the second argument and builds the text
  // from the first, so "New SUB" or "New TOP" in the list tells which button led to the node.
  sc.h.opener.onOpen["KR619S03"] = [&](ui::Form*) {
    // Screen set this to false, so the button itself must have turned it on before opening the
    // dialog.
    EXPECT_TRUE(sc.h.vars.logical("adding"));
    const QVariantList args = sc.h.opener.opened.back().args;
    data::NewNode n;
    n.genuscd = kGenus;
    n.dadcd = args[1].toDouble();
    n.divdesc = n.species = "New " + args[0].toString().toStdString();
    ASSERT_TRUE(data::appendNode(sc.h.data, n, true).ok());
  };
  sc.s->show();  // the shade can only be seen on a shown screen
  sc.select(1);  // B
  sc.s->addsubClick();
  ASSERT_EQ(sc.h.opener.opened.size(), 1u);
  const auto& o = sc.h.opener.opened[0];
  EXPECT_EQ(o.name, "KR619S03");
  ASSERT_EQ(o.args.size(), 3);
  EXPECT_EQ(o.args[0].toString(), "SUB");
  // The parent's code has to travel as a double: a QVariant of another numeric type would convert
  // to 3 just as well, so the type is checked separately.
  EXPECT_EQ(o.args[1].metaType().id(), QMetaType::Double);
  EXPECT_EQ(o.args[1].toDouble(), 3);
  EXPECT_EQ(o.args[2].toString(), "B");
  EXPECT_TRUE(o.parentShaded);
  EXPECT_EQ(o.parentOffdoing, "XXXX");
  // The new node follows B2, the last child of B, and so also follows B1's own child. It is row 5,
  // still ahead of A.
  EXPECT_EQ(sc.rows(), (QStringList{"B", "     B1", "          B1a", "     B2", "     New SUB", "A", "     A1"}));
  EXPECT_EQ(sc.s->selectedRow(), 1);

  // Under B1, at level 3: after B1a.
  sc.select(2);
  // Row 2 is B1 at level 2, so its new child is at level 3, the deepest one allowed.
  sc.s->addsubClick();
  EXPECT_EQ(sc.h.opener.opened[1].args[2].toString(), "B1");
  EXPECT_EQ(sc.rows()[3], "          New SUB");

  // A top-level division comes last; the selection keeps its row number.
  sc.select(6);
  // Row 6 is now the "New SUB" under B. Add Division takes no notice of which row is selected: it
  // passes parent 0 and an empty parent text.
  sc.s->adddivClick();
  const auto& top = sc.h.opener.opened[2];
  EXPECT_EQ(top.args, (QVariantList{QString("TOP"), 0.0, QString()}));
  EXPECT_EQ(sc.rows().last(), "New TOP");
  EXPECT_EQ(sc.s->selectedRow(), 6);
  EXPECT_FALSE(sc.closed());
}

TEST(KR619S02, NudgeEdgesTellTheRowEdgeFromTheSiblingEdge) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  auto& p = sc.h.prompter;

  // The first and last rows of the list are caught before any look at siblings, and give a passing
  // status notice where the sibling edges give a box.
  sc.select(1);
  sc.s->nudge(data::NudgeDirection::Up);
  ASSERT_EQ(p.shown().size(), 1u);
  EXPECT_EQ(p.shown()[0].kind, ui::ScriptedPrompter::Shown::Status);
  EXPECT_EQ(p.shown()[0].statusMode, ui::StatusMode::NoWait);
  EXPECT_EQ(p.statuses()[0], "Cannot shuffle up any further");

  sc.select(6);
  sc.s->nudge(data::NudgeDirection::Down);
  EXPECT_EQ(p.statuses().back(), "Cannot shuffle down any further");
  EXPECT_TRUE(p.boxes().empty());

  // In each case there are rows beyond in the direction asked, but no sibling. B1 is the first
  // child of B, B2 is its last, and A is the last at the top although A1 stands below it.
  struct Case {
    int row;
    data::NudgeDirection dir;
    QString text;
  } cases[] = {{2, data::NudgeDirection::Up, "Unable to nudge this line. BOF reached"},
               {4, data::NudgeDirection::Down, "Unable to nudge this line. EOF reached"},
               {5, data::NudgeDirection::Down, "Unable to nudge this line. EOF reached"}};
  for (const Case& c : cases) {
    sc.select(c.row);
    sc.s->nudge(c.dir);
    const ui::Message& m = p.lastBox();
    EXPECT_EQ(m.title, "WARNING");
    EXPECT_EQ(m.icon, Icon::Exclamation);
    EXPECT_EQ(m.buttons, ui::Buttons::Ok);
    EXPECT_EQ(m.lines, QStringList{c.text});
  }
  // With no current row there is nothing to nudge, and this is told in a box like the sibling
  // edges.
  sc.s->divsList()->setCurrentRow(-1);
  sc.s->nudge(data::NudgeDirection::Down);
  EXPECT_EQ(p.lastBox().lines, QStringList{"Click once on a line before Nudging"});
  EXPECT_EQ(p.lastBox().title, "WARNING");
  EXPECT_EQ(sc.rows(), kRows);
}

TEST(KR619S02, NudgeMovesTheSubTreeAndTheSelectionFollows) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  // B goes down past A with its three descendants. A and A1 now stand before it, so B is found at
  // row 3, and the selection follows the node instead of keeping its row number.
  sc.select(1);
  sc.s->nudge(data::NudgeDirection::Down);
  EXPECT_EQ(sc.rows(), (QStringList{"A", "     A1", "B", "     B1", "          B1a", "     B2"}));
  EXPECT_EQ(sc.s->selectedRow(), 3);
  // B2 passes the whole sub-tree of B1, which is two rows, and so goes from row 6 to row 4.
  sc.select(6);  // B2 up past B1 and its child
  sc.s->nudge(data::NudgeDirection::Up);
  EXPECT_EQ(sc.rows(), (QStringList{"A", "     A1", "B", "     B2", "     B1", "          B1a"}));
  EXPECT_EQ(sc.s->selectedRow(), 4);
  EXPECT_TRUE(sc.h.prompter.shown().empty());
}

TEST(KR619S02, EqualListingOrdersExchangeNothingVisible) {
  Garden g;
  g.genus(kGenus, "Rosa");
  // A nudge exchanges the listing orders of the two siblings. Here both are 1, so the exchange
  // leaves the list as it was, and the selection stays on row 1 without a message.
  g.node(kGenus, 0, 2, "First", 1);
  g.node(kGenus, 0, 3, "Second", 1);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  sc.select(1);
  sc.s->nudge(data::NudgeDirection::Down);
  EXPECT_EQ(sc.rows(), (QStringList{"First", "Second"}));
  EXPECT_EQ(sc.s->selectedRow(), 1);
  EXPECT_TRUE(sc.h.prompter.shown().empty());
}

TEST(KR619S02, DoubleClickOpensTheEditDialogOnTheNodeAndItsCompanion) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  // Set to true beforehand so that the callback can see the double-click turn it off.
  sc.h.vars.set("adding", true);
  sc.h.opener.onOpen["KR619S04"] = [&](ui::Form*) {
    EXPECT_FALSE(sc.h.vars.logical("adding"));
    // The edit dialog gets no arguments and works on the current records. Both areas must
    // therefore stand on node 6 before it opens, with specdata matched on genus as well as code.
    EXPECT_EQ(sc.area("genstru").get("soncd").num(), 6);
    EXPECT_EQ(sc.area("specdata").get("speciescd").num(), 6);
    EXPECT_EQ(sc.area("specdata").get("genuscd").num(), kGenus);
    // Changes the record in place, as the dialog would. The new text appears in the list only if
    // the screen fills it again when the dialog returns.
    sc.area("genstru").replace("divdesc", xbase::Value::text("B1a renamed"));
  };
  sc.select(3);
  sc.s->divsDoubleClick();
  ASSERT_EQ(sc.h.opener.names(), QStringList{"KR619S04"});
  EXPECT_TRUE(sc.h.opener.opened[0].args.isEmpty());
  EXPECT_EQ(sc.h.opener.opened[0].parentOffdoing, "XXXX");
  EXPECT_EQ(sc.rows()[2], "          B1a renamed");
  EXPECT_FALSE(sc.closed());

  // goscreen1 set in the child unwinds this screen.
  sc.h.opener.onOpen["KR619S04"] = [&](ui::Form*) { sc.h.vars.set("goscreen1", true); };
  // Row 3 is not selected again, so this also relies on the selection having outlived the
  // refilling of the list.
  sc.s->divsDoubleClick();
  EXPECT_TRUE(sc.closed());
}

TEST(KR619S02, ADeletedCompanionRowIsRecoveredOnlyWhenTheUserAgrees) {
  Garden g;
  standardGarden(g);
  // Only the specdata half of B2, code 5, is deleted. Its genstru record remains, so the row is
  // still listed and can be double-clicked.
  g.deleteWhere("specdata", [](xbase::WorkArea& wa) { return wa.get("speciescd").num() == 5; });
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  auto& p = sc.h.prompter;
  sc.select(4);  // B2

  p.script(Answer::No);
  sc.s->divsDoubleClick();
  std::vector<ui::Message> boxes = p.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "ERROR:- not found in SPECDATA");
  EXPECT_EQ(boxes[0].icon, Icon::Question);
  EXPECT_EQ(boxes[0].buttons, ui::Buttons::YesNo);
  EXPECT_EQ(boxes[0].defaultButton, Answer::Yes);
  EXPECT_EQ(boxes[0].lines, (QStringList{"ERROR: Part of this record has been deleted", "",
                                         "Do you wish to allow Hortiva Vantor to fix this error"}));
  EXPECT_EQ(boxes[1].title, "WARNING");
  EXPECT_EQ(boxes[1].icon, Icon::Exclamation);
  EXPECT_EQ(boxes[1].lines,
            (QStringList{"Record in SPECDATA has NOT been reactivated", "", "The Error had NOT been fixed"}));
  // Without the companion record there is nothing for the edit dialog to work on, so a refusal
  // ends the double-click here.
  EXPECT_TRUE(sc.h.opener.opened.empty());
  EXPECT_FALSE(data::findCompanion(sc.h.data, kGenus, 5).has_value());
  // Looking for a deleted record means bringing deleted ones into view. Whatever the user answers,
  // they must be hidden again afterwards, or later reads would take them for live ones.
  EXPECT_TRUE(sc.h.data.deletedHidden());

  // Empties the record of boxes, so that the two counted next belong to this second attempt alone.
  p.clear();
  p.script(Answer::Yes);
  sc.s->divsDoubleClick();
  boxes = p.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].title, "Confirmation");
  EXPECT_EQ(boxes[1].icon, Icon::Exclamation);
  EXPECT_EQ(boxes[1].lines, QStringList{"Record in SPECDATA has been reactivated"});
  // Once the record is back the double-click goes on to the dialog, with no second click needed.
  EXPECT_EQ(sc.h.opener.names(), QStringList{"KR619S04"});
  EXPECT_TRUE(data::findCompanion(sc.h.data, kGenus, 5).has_value());
  EXPECT_TRUE(sc.h.data.deletedHidden());
}

TEST(KR619S02, ACompanionRowMissingAltogetherStopsTheEdit) {
  Garden g;
  standardGarden(g);
  {
    // The block ends this data session before the screen opens the same table.
    xbase::DataSession s;
    xbase::WorkArea& sp = s.use(g.dataDir(), "specdata");
    // Recoding 7 to 70 leaves A1 with no companion at all, neither live nor deleted. There is
    // nothing to reactivate, so the user gets one warning and no question.
    for (sp.goTop(); !sp.eof(); sp.skip())
      if (sp.get("speciescd").num() == 7) sp.replace("speciescd", xbase::Value::number(70));
  }
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  sc.select(6);
  sc.s->divsDoubleClick();
  ASSERT_EQ(sc.h.prompter.boxes().size(), 1u);
  EXPECT_EQ(sc.h.prompter.lastBox().title, "WARNING");
  EXPECT_EQ(sc.h.prompter.lastBox().lines, QStringList{"ERROR:- not found in SPECDATA"});
  EXPECT_TRUE(sc.h.opener.opened.empty());
}

TEST(KR619S02, DeletingTheLastNodeClosesTheScreen) {
  Garden g;
  g.genus(kGenus, "Rosa");
  g.node(kGenus, 0, 2, "Only", 0);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  // Shown first, so that finding it invisible below means that it was closed.
  sc.s->show();
  sc.h.opener.onOpen["KR619S04"] = [&](ui::Form*) { sc.deleteCurrentNode(); };
  sc.select(1);
  sc.s->divsDoubleClick();
  // The list is filled again before the screen closes, and by then shows "None". A genus that has
  // no divisions to begin with keeps its screen open instead, as the next test relies on.
  EXPECT_EQ(sc.rows(), QStringList{"None"});
  EXPECT_TRUE(sc.closed());
  EXPECT_FALSE(sc.s->isVisible());
  EXPECT_FALSE(data::genusHasHierarchy(sc.h.data, kGenus));
}

TEST(KR619S02, OnTheNoneRowOnlyAddDivisionActs) {
  Garden g;
  g.genus(kGenus, "Rosa");
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  ASSERT_EQ(sc.rows(), QStringList{"None"});
  // The "None" row carries the sentinel kInitNo in the column for the code, so it cannot be
  // mistaken for a node.
  EXPECT_EQ(sc.h.vars.array("divs")(1, 2).num(), data::kInitNo);
  sc.s->addsubClick();
  sc.s->divsDoubleClick();
  EXPECT_TRUE(sc.h.opener.opened.empty());
  EXPECT_TRUE(sc.h.prompter.shown().empty());

  // Printing is refused aloud, where the two calls above are ignored in silence, and no job
  // reaches the writer.
  sc.s->printClick(kr619::kPreview);
  EXPECT_EQ(sc.h.prompter.lastBox().title, "WARNING");
  EXPECT_EQ(sc.h.prompter.lastBox().lines, QStringList{"Nothing to print"});
  EXPECT_TRUE(sc.writer.jobs.empty());

  // dadcd is left at its default, and the node turns up in the list as a top-level division.
  sc.h.opener.onOpen["KR619S03"] = [&](ui::Form*) {
    data::NewNode n;
    n.genuscd = kGenus;
    n.divdesc = n.species = "First";
    ASSERT_TRUE(data::appendNode(sc.h.data, n, true).ok());
  };
  sc.s->adddivClick();
  EXPECT_EQ(sc.h.opener.names(), QStringList{"KR619S03"});
  EXPECT_EQ(sc.rows(), QStringList{"First"});

  // Nothing selected: Add Division does nothing either.
  sc.s->divsList()->setCurrentRow(-1);
  sc.s->adddivClick();
  // Still the one opening from before: the button needs a selected row, even though it makes no
  // use of which one it is.
  EXPECT_EQ(sc.h.opener.opened.size(), 1u);
}

TEST(KR619S02, NoSubDivisionsBelowTheThirdLevel) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  // The message quotes this variable as the address to contact, so the test sets a known value.
  sc.h.vars.set("supportSite", "help@example.org");
  ASSERT_TRUE(sc.start());
  // Row 3 is B1a at level 3, so a child would be at level 4. The check comes before the dialog,
  // which is not opened.
  sc.select(3);
  sc.s->addsubClick();
  EXPECT_TRUE(sc.h.opener.opened.empty());
  const ui::Message& m = sc.h.prompter.lastBox();
  EXPECT_EQ(m.title, "Warning");
  EXPECT_EQ(m.icon, Icon::Exclamation);
  EXPECT_EQ(m.buttons, ui::Buttons::Ok);
  EXPECT_EQ(m.lines, (QStringList{"Not programmed to this level", "",
                                  "If you have found a Genus which requires more that 3 levels",
                                  "please contact help@example.org for a program amendment", "",
                                  "In this event please give details of the Genus and the number",
                                  "of levels required"}));
}

TEST(KR619S02, PreviewAndPrintHandTheReportTheWorkfile) {
  Garden g;
  standardGarden(g);
  // Code 4 is B1. Its missing companion brings one warning and drops that line from the report,
  // while its child B1a is still printed: five lines out of six.
  g.deleteWhere("specdata", [](xbase::WorkArea& wa) { return wa.get("speciescd").num() == 4; });
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  sc.control<QPushButton>("prtPreview")->click();
  EXPECT_EQ(sc.s->printx(), 1);
  ASSERT_EQ(sc.h.prompter.boxes().size(), 1u);
  EXPECT_EQ(sc.h.prompter.lastBox().title, "WARNING");
  EXPECT_EQ(sc.h.prompter.lastBox().lines, QStringList{"ERROR:- not found in SPECDATA"});
  ASSERT_EQ(sc.writer.jobs.size(), 1u);
  const auto& job = sc.writer.jobs[0];
  EXPECT_EQ(job.kind, ui::ScriptedReportWriter::Job::Preview);
  EXPECT_EQ(job.report, "kr019r01");
  EXPECT_EQ(job.fields, (std::vector<std::string>{"DIVISIONDE", "STRUTEXT"}));
  QStringList printed;
  // Only the padding on the right is trimmed, because the blanks on the left are the indentation
  // the report must keep.
  for (const auto& row : job.rows) printed << QString::fromStdString(std::string(xbase::trimRight(row[0].str())));
  EXPECT_EQ(printed, (QStringList{"B", "          B1a", "     B2", "A", "     A1"}));

  sc.control<QPushButton>("PrtPrint")->click();
  // printx tells the two ways of printing apart: 1 for the preview, which is also its value on
  // opening, and 2 for the printer.
  EXPECT_EQ(sc.s->printx(), 2);
  ASSERT_EQ(sc.writer.jobs.size(), 2u);
  EXPECT_EQ(sc.writer.jobs[1].kind, ui::ScriptedReportWriter::Job::Print);

  // A printer that is not ready reaches the error trap as error 125.
  sc.writer.printerReady = false;
  sc.control<QPushButton>("PrtPrint")->click();
  ASSERT_EQ(sc.h.trapped.size(), 1u);
  EXPECT_EQ(sc.h.trapped[0].errnum, 125);
  // The trap names the hidden DoPrint button's click although PrtPrint was pressed. The error does
  // not close the screen.
  EXPECT_EQ(sc.h.trapped[0].routine, "KR619S02.DoPrint.Click");
  EXPECT_FALSE(sc.closed());
}

TEST(KR619S02, CloseGesturesAndTheHelpDropUnwind) {
  Garden g;
  standardGarden(g);
  {
    // Each way of closing gets a Screen of its own, since the flags and the recorded close of one
    // would otherwise carry over into the next.
    Screen sc(g);
    ASSERT_TRUE(sc.start());
    sc.s->closeRightClick();
    EXPECT_TRUE(sc.closed());
    EXPECT_TRUE(sc.h.vars.logical("getoutprog"));
  }
  {
    Screen sc(g);
    ASSERT_TRUE(sc.start());
    sc.s->closeWheel();
    EXPECT_TRUE(sc.closed());
    // The wheel sets goscreen1 and leaves getoutprog alone, while the right click above sets
    // getoutprog. The two flags tell the callers how far to unwind.
    EXPECT_TRUE(sc.h.vars.logical("goscreen1"));
    EXPECT_FALSE(sc.h.vars.logical("getoutprog"));
  }
  {
    Screen sc(g);
    ASSERT_TRUE(sc.start());
    // Plays a help screen that is left by a gesture to get out. The divisions screen has to look
    // at the flag when help returns, and close in its turn.
    sc.h.opener.onOpen["KR000S01"] = [&](ui::Form*) {
      EXPECT_EQ(sc.h.vars.text("callcode"), "KR019S0201");
      sc.h.vars.set("getoutprog", true);
    };
    sc.s->helpDropped(sc.control("divsindx"));
    EXPECT_EQ(sc.h.opener.names(), QStringList{"KR000S01"});
    EXPECT_TRUE(sc.closed());
  }
}

TEST(KR619S02, NudgeWithoutARowShownSelectedWarnsAndMovesNothing) {
  Garden g;
  standardGarden(g);
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  // Focus and key presses need an active window, so the form is activated before either is tested.
  testsupport::activate(sc.s.get());
  QListWidget* list = sc.s->divsList();
  EXPECT_EQ(QApplication::focusWidget(), list);  // the screen opens on the list
  sc.select(2);
  // Ctrl+click on the selected row clears the selection; the row keeps the
  // keyboard's cursor, but is not shown selected.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list->visualItemRect(list->item(1)).center());
  ASSERT_TRUE(list->selectedItems().isEmpty());
  // The current row is still index 1, so a nudge that went by currentRow() alone would move B1. It
  // has to go by what is shown selected.
  ASSERT_EQ(list->currentRow(), 1);
  for (const char* button : {"Shufleup", "Shufledown"}) {
    // Space in a focused button presses it, so the nudge runs the way a keyboard user starts it.
    testsupport::pressIn(sc.control(button), Qt::Key_Space);
    EXPECT_EQ(sc.h.prompter.lastBox().title, "WARNING");
    EXPECT_EQ(sc.h.prompter.lastBox().lines, QStringList{"Click once on a line before Nudging"});
  }
  EXPECT_EQ(sc.h.prompter.boxes().size(), 2u);
  EXPECT_EQ(sc.rows(), kRows);
  EXPECT_EQ(sc.area("genstru").recCount(), 6u);
  // The table is checked as well as the list. Records stand in the order standardGarden added
  // them, A, B, B1, so record 3 is B1, and its order is still 1.
  sc.area("genstru").go(3);  // B1, still first under B
  EXPECT_EQ(sc.area("genstru").get("seq").num(), 1);
}

TEST(KR619S02, EnterAndSpaceOnARowOpenItAsADoubleClickDoes) {
  Garden g;
  standardGarden(g);
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  };
  // Enter on the keypad arrives as a key of its own with the keypad modifier, so it is tried apart
  // from Return.
  for (Key k : {Key{Qt::Key_Return, Qt::NoModifier}, Key{Qt::Key_Enter, Qt::KeypadModifier},
                Key{Qt::Key_Space, Qt::NoModifier}}) {
    // A new screen for each key, so that the names checked below hold only the opening made by
    // that key.
    Screen sc(g);
    ASSERT_TRUE(sc.start());
    testsupport::activate(sc.s.get());
    sc.select(3);
    sc.h.opener.onOpen["KR619S04"] = [&](ui::Form*) {
      EXPECT_EQ(sc.area("genstru").get("soncd").num(), 6);  // B1a
    };
    testsupport::pressIn(sc.s->divsList(), k.key, k.mods);
    EXPECT_EQ(sc.h.opener.names(), QStringList{"KR619S04"}) << k.key;
    EXPECT_FALSE(sc.closed());
  }
  // A row no longer shown selected opens nothing.
  Screen sc(g);
  ASSERT_TRUE(sc.start());
  testsupport::activate(sc.s.get());
  sc.select(3);
  QListWidget* list = sc.s->divsList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list->visualItemRect(list->item(2)).center());
  // selectedRow() gives 0 when no row is shown selected, even though the list still has a current
  // row.
  ASSERT_EQ(sc.s->selectedRow(), 0);
  testsupport::pressIn(sc.s->divsList(), Qt::Key_Return);
  EXPECT_TRUE(sc.h.opener.opened.empty());
  // Escape closes the screen as its Close button does.
  testsupport::pressIn(sc.s->divsList(), Qt::Key_Escape);
  EXPECT_TRUE(sc.closed());
  // Escape closes this screen alone: neither flag is set, so unlike after a right click or the
  // wheel the callers are not told to close too.
  EXPECT_FALSE(sc.h.vars.logical("getoutprog"));
  EXPECT_FALSE(sc.h.vars.logical("goscreen1"));
}
