// The notes editor offscreen: its headings, the change marker, the ways of
// closing with their questions, the source references, the web-address and
// find tools on the note box, the file name, and printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTextCursor>
#include <memory>

#include "common/v6common/framework/formlist.h"
#include "common/v6common/framework/formregister.h"
#include "data/references/artsourc.h"
#include "screens/kr100s09.h"
#include "screens/kr619startend.h"
#include "screens/webtools.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "support/largescreen.h"
#include "support/tempdir.h"
#include "ui/scriptedreportwriter.h"
#include "ui/vars.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;
using ui::Answer;

namespace {

// Stands in for the program that opens the editor: tables with one genus and two sources, the
// session variables a caller sets, and recorders for printing, browsing and dragging. Declare it
// before the editor it opens, because the editor keeps a pointer to its writer and must be
// destroyed first.
struct Session {
  Garden g;
  Harness h;
  ui::ScriptedReportWriter writer;
  std::vector<QUrl> browsed;
  std::vector<QString> dragged;

  Session() {
    g.genus(10, "Rosa", "x ");
    for (auto [no, author, title] : {std::tuple{7.0, "Marsh, E.", "Clematis"}, {12.0, "Rowe, P.", "Old roses"}})
      g.add("artsourc", {{"bookmagno", Value::number(no)}, {"author", Value::text(author)}, {"title", Value::text(title)}});
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    // Errors caught by the trap are collected rather than shown, and the destructor reports them.
    kr619::prepareSession(h.ctx, [this](const ui::TrapInput& in) { h.trapped.push_back(in); });
    h.vars.set("genus", "Rosa");
    h.vars.set("hybridG", "x ");
    // The trailing blanks are there on purpose: the Division heading must come out without them.
    h.vars.set("divdesc", "Shrub roses   ");
    h.vars.set("datamode", "Notes about this Category/Division");
    h.vars.set("acceptchg", false);
    h.vars.set("info", "");
    // These hooks are set through free functions that take no session, and the lambdas capture
    // this one. When a test builds several sessions, each editor's browsing and dragging is driven
    // while its own session is the newest.
    kr100::setBrowserOpener([this](const QUrl& u) { browsed.push_back(u); return true; });
    kr100::setTextDragger([this](QWidget*, const QString& t) { dragged.push_back(t); });
  }
  // Turns each trapped error into a test failure, so an error inside a handler cannot pass
  // unnoticed even when the test's own checks hold.
  ~Session() {
    for (const auto& t : h.trapped)
      ADD_FAILURE() << "trapped: " << t.message.toStdString() << " in " << t.routine.toStdString();
  }

  // Opens the editor as a caller would: the note goes into the info variable first, then the form
  // is made, given the recording writer and started. The window is not shown, so activated is
  // called by hand. The caller owns the returned form.
  std::unique_ptr<kr100::KR100S09> open(const QString& note, const QString& mode = "Division") {
    h.vars.set("info", note.toStdString());
    std::unique_ptr<kr100::KR100S09> s(static_cast<kr100::KR100S09*>(kr100::makeKR100S09(h.ctx, nullptr, {mode})));
    s->setReportWriter(&writer);
    EXPECT_TRUE(s->start());
    s->activated();
    return s;
  }
  // A close is recognised by the call it leaves in the recording hooks, so it can be counted even
  // when the window was never shown.
  int closes() const { return static_cast<int>(h.hooks.calls.count("resizform KR100S09 C")); }
  QStringList lastLines() const { return h.prompter.lastBox().lines; }
};

// Sends each character as the text of a key press with no known key code, so letters such as "ü"
// can be typed without a matching key. The events go straight to the box and need no keyboard
// focus.
void type(QWidget* box, const QString& text) {
  for (QChar c : text) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &key);
  }
}

// For keys that act by their code and carry no text, such as Return and Backspace.
void pressKey(QWidget* box, Qt::Key k) {
  QKeyEvent key(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(box, &key);
}

// Puts the caret at box position `pos`, nothing selected.
void caret(kr100::KR100S09& s, int pos) {
  // textCursor returns a copy, so moving it changes nothing in the box until it is set back.
  QTextCursor c = s.info()->textCursor();
  c.setPosition(pos);
  s.info()->setTextCursor(c);
}

QString selected(kr100::KR100S09& s) { return s.info()->textCursor().selectedText(); }

}  // namespace

TEST(KR100S09, EachModeShowsItsHeading) {
  const char* same = "Notes";  // the mode text the caller set, kept
  // The row's variables are laid over those the session sets up. For Species with " canina " and
  // hybridSP "x", the heading joins the genus mark, genus, species mark and trimmed species into
  // "x Rosa x canina". Rows that set genus to blanks fall back to the common name.
  struct Case {
    const char* mode;
    std::vector<std::pair<const char*, const char*>> vars;
    const char* heading;
    bool colour;
    const char* datamode;  // after opening
  } cases[] = {
      {"Division", {}, "Genus Name:- x Rosa Category/Division:- Shrub roses", false, same},
      {"G_AREA_NOTES", {{"GRname", "Front garden "}}, "Front garden ", false, same},
      {"Photo", {{"areadesc", "Rose bed"}}, "Rose bed", false, same},
      {"Species", {{"species", " canina "}, {"hybridSP", "x"}}, "Plant Genus and Species:- x Rosa x canina", false, same},
      {"Species", {{"species", "  "}}, "Plant Genus and Species:- x Rosa (Species name not defined)", false, same},
      {"Family", {{"family", " Rosaceae "}}, "Family Name:- Rosaceae", false, same},
      {"CULTURE/PROPERTIES", {{"conddesc", "Full sun"}}, "Full sun", false,
       "Notes about this Cultural Requirements/Property Classification"},
      {"Genus", {}, "Genus Name:- x Rosa", false, same},
      {"Genus", {{"genus", "  "}, {"comname", "Rose "}}, "Common Name:- Rose ", false, same},
      {"Something", {{"genus", ""}, {"comname", "Rose"}}, "Common Name:- Rose", false, same},
      {"Something", {}, "", true, same},  // no row applies
      {"Division notes", {}, "Genus Name:- x Rosa Category/Division:- Shrub roses", false, same},  // a prefix
      {"division", {}, "", true, same},   // case counts
      {"Genus", {{"hybridG", "  "}}, "Genus Name:- Rosa", false, same},  // a blank mark is no mark
  };
  for (const Case& c : cases) {
    Session ses;
    // A known text replaces the session's own, so that a mode which writes its own datamode can be
    // told from one that leaves the caller's alone.
    ses.h.vars.set("datamode", same);
    for (auto [name, value] : c.vars) ses.h.vars.set(name, value);
    auto s = ses.open("", c.mode);
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(s->plname()->text(), QString(c.heading));
    // isVisibleTo asks whether the field would show if the window did. Plain isVisible would be
    // false throughout, because this window is never shown.
    EXPECT_EQ(s->colour()->isVisibleTo(s.get()), c.colour);
    EXPECT_EQ(s->colourLabel()->isVisibleTo(s.get()), c.colour);
    EXPECT_EQ(ses.h.vars.text("datamode"), c.datamode);  // the caller's variable, replaced or not
    EXPECT_EQ(s->datamode()->text(), QString(c.datamode));
  }
}

// Cultivar and Specimen name the current plant (and specimen) and show its
// colour; Specimen replaces the caller's mode text even when nothing is saved.
TEST(KR100S09, CultivarAndSpecimenShowThePlantAndItsColour) {
  for (bool specimen : {false, true}) {
    Session ses;
    // The plants table is already open after prepareSession, while the specimen table has to be
    // opened here before a row can be added.
    xbase::WorkArea& p = ses.h.data.area("plants");
    p.append({{"plantno", Value::number(1)}, {"genuscd", Value::number(10)}, {"speciescd", Value::number(0)},
              {"genus", Value::text("Rosa")}, {"cultivar", Value::text("Kew Gem")}, {"colour", Value::text(" Pink ")}});
    xbase::WorkArea& sm = ses.h.data.use(ses.g.dataDir(), "specimen");
    sm.append({{"plantno", Value::number(1)}, {"gardref", Value::text("G-12")}, {"specimende", Value::text("by the gate")}});
    ses.h.vars.set("datamode", "Notes");
    auto s = ses.open("", specimen ? "Specimen" : "Cultivar");
    const QString plant = "Plant name:- x Rosa 'Kew Gem'";  // the genus's hybrid mark from gendata
    // The specimen fields keep their full widths in the heading: "G-12" is followed by 8 blanks to
    // make 12, and the description is filled up to 40.
    EXPECT_EQ(s->plname()->text(), specimen ? plant + " ** SPECIMEN:- " + QString("G-12").leftJustified(12) + " - " +
                                                  QString("by the gate").leftJustified(40)
                                            : plant);
    EXPECT_TRUE(s->colour()->isVisibleTo(s.get()));
    EXPECT_EQ(s->colour()->text(), "Pink");
    EXPECT_EQ(ses.h.vars.text("datamode"), specimen ? "Notes about this Specimen" : "Notes");
    // Nothing was edited, so closing asks no question and no answer needs to be scripted.
    s->closeClick();
    EXPECT_FALSE(ses.h.vars.get("acceptchg").logical());
  }
}

TEST(KR100S09, OpensOnTheNoteWithNothingChanged) {
  Session ses;
  auto s = ses.open("First line\r\nsecond line");
  EXPECT_EQ(s->windowTitle(), "KR100S09 - Notes");
  // The box holds a line break as one character, while note() gives the stored form with a
  // carriage return and line feed. Positions in the box therefore differ from positions in the
  // stored note.
  EXPECT_EQ(s->info()->toPlainText(), "First line\nsecond line");
  EXPECT_EQ(s->note(), "First line\r\nsecond line");
  EXPECT_TRUE(s->links()->isChecked());
  EXPECT_TRUE(s->info()->linksEnabled());
  EXPECT_FALSE(s->saveButton()->isVisibleTo(s.get()));
  EXPECT_FALSE(s->changed());
  EXPECT_FALSE(s->info()->document()->isUndoAvailable());  // the opening text is not an edit
  EXPECT_EQ(s->helpButton()->objectName(), "HELP30PD");
  EXPECT_EQ(s->helpButton()->toolTip(), "Click and Drag for Help");
  EXPECT_EQ(s->helpCodeOf(s->info()), "KR100S0904");
  EXPECT_EQ(s->helpCodeOf(s->findBox()), "KR007S1111");
  EXPECT_EQ(s->findBox()->maxLength(), 50);
  // Fonts and links change nothing of the note.
  s->fontSize(14);
  EXPECT_EQ(s->info()->font().pointSize(), 14);
  EXPECT_EQ(s->sourceBox()->font().pointSize(), 14);
  s->toggleBold();
  EXPECT_TRUE(s->info()->font().bold());
  EXPECT_TRUE(s->boldButton()->font().bold());
  s->links()->setChecked(false);
  EXPECT_FALSE(s->info()->linksEnabled());
  EXPECT_FALSE(s->changed());
}

TEST(KR100S09, TypingMarksTheNoteChangedAndPrintIsRefusedUntilSaved) {
  Session ses;
  auto s = ses.open("Roses");
  // Printing is allowed here because the note is still as it opened.
  s->printInfo();
  ASSERT_EQ(ses.writer.jobs.size(), 1u);
  const auto& job = ses.writer.jobs[0];
  EXPECT_EQ(job.report, "KR004R04");
  EXPECT_EQ(job.fields, (std::vector<std::string>{"PLNAME", "DATAMODE", "COLOUR", "ARTNOTES"}));
  ASSERT_EQ(job.rows.size(), 1u);
  EXPECT_EQ(job.rows[0][0].str().substr(0, 30), "Genus Name:- x Rosa Category/D");  // cut to its 50
  // The full heading has 51 characters, so the cut to 50 takes the last letter of "roses".
  EXPECT_EQ(job.rows[0][0].str().size(), 50u);
  EXPECT_EQ(job.rows[0][3].str(), "Roses");

  // Typing that puts the text back as it was still counts as a change.
  caret(*s, 5);
  type(s->info(), "x");
  QTest::keyClick(s->info(), Qt::Key_Backspace);
  EXPECT_EQ(s->note(), "Roses");
  // The marker records that an edit took place and does not compare texts, which is why it stays
  // set although the note reads "Roses" again.
  EXPECT_TRUE(s->changed());
  EXPECT_TRUE(s->saveButton()->isVisibleTo(s.get()));
  s->printInfo();
  // The count is still 1, so the refused print sent no second job to the writer.
  EXPECT_EQ(ses.writer.jobs.size(), 1u);
  EXPECT_EQ(ses.lastLines(), (QStringList{"Changes have not been saved", "", "PRINT not permitted until changes have been saved"}));
  EXPECT_EQ(ses.h.prompter.lastBox().title, "Warning");
  // Undo works as in any editor, and the marker stays.
  s->info()->undo();
  EXPECT_EQ(s->note(), "Rosesx");
  s->info()->undo();
  EXPECT_EQ(s->note(), "Roses");
  EXPECT_FALSE(s->info()->document()->isUndoAvailable());
  s->info()->redo();
  EXPECT_EQ(s->note(), "Rosesx");
  EXPECT_TRUE(s->changed());
}

TEST(KR100S09, TheNoteReportCarriesTheHeadingAndEveryLineOverItsPages) {
  Session ses;
  testsupport::TempDir out{"notespdf"};
  // With a path set, the scripted writer also produces a real PDF and counts its pages, besides
  // recording the job.
  ses.writer.pdfPath = QString::fromStdString((out.path() / "note.pdf").string());
  QString note = "First line [7]\r\nhttp://www.example.org/roses";
  // 120 lines are more than one page holds, which forces the report to continue on a second.
  for (int i = 1; i <= 120; ++i) note += "\r\nline " + QString::number(i);
  auto s = ses.open(note);
  s->printInfo();
  ASSERT_EQ(ses.writer.jobs.size(), 1u);
  EXPECT_GE(ses.writer.jobs[0].pages, 2);
  QProcess p;
  p.start("pdftotext", {"-layout", ses.writer.pdfPath, "-"});
  ASSERT_TRUE(p.waitForFinished(30000));
  QString text = QString::fromUtf8(p.readAllStandardOutput());
  // The heading as the work table holds it: cut to its 50 characters.
  EXPECT_TRUE(text.contains("Genus Name:- x Rosa Category/Division:- Shrub rose\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Notes about this Category/Division"));
  for (const char* line : {"First line [7]", "http://www.example.org/roses", "line 1\n", "line 120"})
    EXPECT_TRUE(text.contains(line)) << line;
  EXPECT_TRUE(text.contains("Page 2"));
}

TEST(KR100S09, SaveChangesHandsTheNoteBackAndCloses) {
  Session ses;
  auto s = ses.open("Line one");
  // Position 8 is the end of "Line one", so Return starts a new line after it. That break must
  // come back in the info variable as a carriage return and line feed.
  caret(*s, 8);
  pressKey(s->info(), Qt::Key_Return);
  type(s->info(), QString::fromUtf8("Grüße"));
  s->saveChanges();
  EXPECT_EQ(ses.closes(), 1);
  EXPECT_TRUE(ses.h.vars.get("acceptchg").logical());
  EXPECT_EQ(ses.h.vars.text("info"), "Line one\r\nGrüße");
  // Saving settles the changes, so the close that follows must not ask about discarding them.
  EXPECT_TRUE(ses.h.prompter.boxes().empty());
}

TEST(KR100S09, EveryWayOfClosingAsksOnlyWithUnsavedChanges) {
  enum Way { Click, RightClick, Wheel, CloseBox };
  struct Case {
    Way way;
    bool changed;
    Answer answer;
    // What must hold afterwards. When the editor does close, a right click sets getoutprog and the
    // wheel sets goscreen1, while a plain click sets neither. An answer of No leaves both unset.
    bool closes, getoutprog, goscreen1;
  } cases[] = {
      {Click, false, Answer::Ok, true, false, false},      {Click, true, Answer::No, false, false, false},
      {Click, true, Answer::Yes, true, false, false},      {RightClick, false, Answer::Ok, true, true, false},
      {RightClick, true, Answer::No, false, false, false}, {RightClick, true, Answer::Yes, true, true, false},
      {Wheel, false, Answer::Ok, true, false, true},       {Wheel, true, Answer::No, false, false, false},
      {Wheel, true, Answer::Yes, true, false, true},       {CloseBox, false, Answer::Ok, true, false, false},
      {CloseBox, true, Answer::Yes, true, false, false},
      // No keeps the window and stops an unwinding already under way.
      {CloseBox, true, Answer::No, false, false, false},
  };
  for (const Case& c : cases) {
    Session ses;
    auto s = ses.open("Note");
    SCOPED_TRACE(testing::Message() << "way " << c.way << " changed " << c.changed);
    if (c.changed) type(s->info(), "x");
    if (c.way == CloseBox) {
      // An unwinding that another screen started.
      ses.h.vars.set("getoutprog", true);
      ses.h.vars.set("goscreen1", true);
    }
    // An answer is scripted just where a question is expected, as an unchanged note closes without
    // one.
    if (c.changed) ses.h.prompter.script(c.answer);
    s->show();
    switch (c.way) {
      case Click: s->closeClick(); break;
      case RightClick: s->closeRightClicked(); break;
      case Wheel: s->closeWheeled(); break;
      case CloseBox: {
        QCloseEvent e;  // the close box, or another screen closing it
        QApplication::sendEvent(s.get(), &e);
        break;
      }
    }
    // Lets any events still queued by the closing run before the results are read.
    QApplication::processEvents();
    EXPECT_EQ(ses.closes(), c.closes ? 1 : 0);
    // For the close box the flags were set beforehand by the test, so they are checked in one case
    // alone: No must clear both, which stops the unwinding.
    if (c.way != CloseBox) {
      EXPECT_EQ(ses.h.vars.get("getoutprog").logical(), c.getoutprog);
      EXPECT_EQ(ses.h.vars.get("goscreen1").logical(), c.goscreen1);
    } else if (c.changed && c.answer == Answer::No) {
      EXPECT_FALSE(ses.h.vars.get("getoutprog").logical());
      EXPECT_FALSE(ses.h.vars.get("goscreen1").logical());
    }
    // Yes means the edit is thrown away, so acceptchg stays false and the caller is not told to
    // take over the note.
    EXPECT_FALSE(ses.h.vars.get("acceptchg").logical());
    std::vector<ui::Message> boxes = ses.h.prompter.boxes();
    ASSERT_EQ(boxes.size(), c.changed ? 1u : 0u);
    if (c.changed) {
      // The close box has its own longer wording. In both questions Yes closes and loses the
      // changes, and No, the default button, keeps the window.
      QStringList want = c.way == CloseBox ? QStringList{"Your changes have not been saved", "",
                                                         "Do you wish to continue (changes will not be saved)"}
                                           : QStringList{"Discard changes?"};
      EXPECT_EQ(boxes[0].lines, want);
      EXPECT_EQ(boxes[0].title, "Warning");
      EXPECT_EQ(boxes[0].defaultButton, Answer::No);
      EXPECT_EQ(boxes[0].icon, ui::Icon::Question);
    }
  }
}

TEST(KR100S09, TheRegisterAsksOnceBeforeItClosesTheEditorWithTypingAndNoKeepsIt) {
  for (Answer answer : {Answer::No, Answer::Yes}) {
    SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
    Session ses;
    auto s = ses.open("Note");
    s->show();
    ui::Form main(ses.h.ctx, "MAINFORM");
    v6common::addtoformlist(ses.h.ctx, main, "MAINFORM");
    // The editor is registered after the main form, so it is the last entry, and that is the one
    // pending reads.
    v6common::addtoformlist(ses.h.ctx, *s, "KR100S09");
    auto pending = [&] { return v6common::readRegister(ses.h.vars).back().pending; };
    caret(*s, 4);
    type(s->info(), "s");
    EXPECT_TRUE(pending());
    pressKey(s->info(), Qt::Key_Backspace);  // the note as it opened
    // Unlike the editor's own change marker, the register's pending state goes back to false once
    // the text is as it opened.
    EXPECT_FALSE(pending());
    type(s->info(), "x");
    ASSERT_TRUE(pending());
    ses.h.prompter.script(answer);
    // Going back to MAINFORM closes what was registered after it. On Yes one entry remains; on No
    // the editor stays open and both entries are kept.
    v6common::undoformlist(ses.h.ctx, "MAINFORM");  // the main window activated again
    bool yes = answer == Answer::Yes;
    EXPECT_EQ(s->isVisible(), !yes);
    EXPECT_EQ(ses.closes(), yes ? 1 : 0);
    EXPECT_EQ(v6common::readRegister(ses.h.vars).size(), yes ? 1u : 2u);
    // The register's question only: the editor does not ask again.
    std::vector<ui::Message> boxes = ses.h.prompter.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines, QStringList{"Discard changes?"});
    EXPECT_FALSE(ses.h.vars.get("acceptchg").logical());
  }
}

TEST(KR100S09, ShowLooksUpTheSelectedReferenceKeepingItsZeros) {
  struct Case {
    const char* selection;  // selected in the note; "" for none
    QStringList lines;
    const char* title;
    // The text put into the source box, with a leading blank so that it can be dropped behind a
    // word. It is empty when the lookup fails.
    const char* offered;
  } cases[] = {
      // Author and title as stored, with their padding.
      {"[007]",
       {"Ref:- 007", "", "Author:- " + QString("Marsh, E.").leftJustified(40), "",
        "Title:-" + QString("Clematis").leftJustified(60)},
       "Source Details",
       " [007]"},
      {"", {"No Text selected", "", "Highlight Source reference in the notes above and try again"}, "Hint", ""},
      {"none", {"No numbers in selected text", "", "Highlight Source reference in the notes above and try again"},
       "Hint", ""},
      {"[99]", {"Ref:- 99", "", "No matching record found in SOURCE", "", "Try again"}, "Hint", ""},
  };
  for (const Case& c : cases) {
    Session ses;
    const QString note = QString("Prune lightly ") + c.selection + " after";
    auto s = ses.open(note);
    SCOPED_TRACE(c.selection);
    // "Prune lightly " is 14 characters long, so the selection starts at 14. For "[007]" it covers
    // 5 characters; the lookup finds source 7, but the message and the offered text keep the
    // zeros.
    if (*c.selection) s->selectInNote({14, static_cast<int>(strlen(c.selection))});
    s->showSource();
    ASSERT_EQ(ses.h.prompter.boxes().size(), 1u);
    EXPECT_EQ(ses.lastLines().mid(0, c.lines.size()), c.lines);
    // The line above compares no more than the expected number of lines, so the length is checked
    // too and an extra line would fail.
    EXPECT_EQ(ses.lastLines().size(), c.lines.size());
    EXPECT_EQ(ses.h.prompter.lastBox().title, QString(c.title));
    EXPECT_EQ(s->sourceBox()->text(), QString(c.offered));
    EXPECT_EQ(s->lastsrce(), QString(c.offered));
    EXPECT_FALSE(s->changed());
  }
}

TEST(KR100S09, GetOffersTheChosenSourceForDroppingAndNothingAfterQuit) {
  Session ses;
  auto s = ses.open("Note");
  // The list leaves the table on source 12.
  ses.h.opener.onOpen["KR100S17"] = [&](ui::Form*) { ASSERT_TRUE(data::seekSource(ses.h.data, 12)); };
  // The source list does not really open: the onOpen callback stands in for the user and leaves
  // the table on a record. The editor then reads its choice from the table's position.
  s->getSource();
  EXPECT_EQ(ses.h.opener.names(), QStringList{"KR100S17"});
  EXPECT_EQ(ses.h.opener.opened[0].parentOffdoing, "XXXX");
  EXPECT_EQ(s->sourceBox()->text(), " [12]");
  EXPECT_EQ(s->lastsrce(), " [12]");
  EXPECT_EQ(ses.dragged, std::vector<QString>{" [12]"});
  EXPECT_TRUE(s->changed());  // the drag has ended

  // Quit leaves the table after its last record: nothing is offered.
  Session quit;
  auto q = quit.open("Note");
  quit.h.opener.onOpen["KR100S17"] = [&](ui::Form*) {
    xbase::WorkArea& a = quit.h.data.area("artsourc");
    // Going to the last record and skipping one leaves the table at its end, with no current
    // record to offer.
    a.goBottom();
    a.skip();
  };
  q->getSource();
  EXPECT_EQ(q->sourceBox()->text(), "");
  EXPECT_TRUE(quit.dragged.empty());
  EXPECT_FALSE(q->changed());
  // Last offers what Show or Get took last (nothing yet: an empty drag).
  q->getLast();
  EXPECT_EQ(quit.dragged, std::vector<QString>{""});

  // The list's Quit gestures unwind through the editor.
  Session leave;
  auto l = leave.open("Note");
  leave.h.opener.onOpen["KR100S17"] = [&](ui::Form*) { leave.h.vars.set("getoutprog", true); };
  // getoutprog is set while the list is open, so the editor closes itself once the list returns
  // and starts no drag.
  l->getSource();
  EXPECT_EQ(leave.closes(), 1);
  EXPECT_TRUE(leave.dragged.empty());
}

TEST(KR100S09, WebAddressWalksBackThroughTheNoteAndWraps) {
  Session ses;
  auto s = ses.open(QString::fromUtf8("Grüße: http://a.org/x\r\nand http://b.org/y end"));
  // The search runs backwards from the caret, so starting at the end finds the last address first.
  caret(*s, static_cast<int>(s->info()->toPlainText().size()));
  s->webAddress();
  // The accented letters before the addresses take two bytes each in UTF-8. Positions counted in
  // bytes instead of characters would shift the selection, and this check would fail.
  EXPECT_EQ(selected(*s), "http://b.org/y");
  EXPECT_EQ(s->webAddr()->text(), "http://b.org/y");
  EXPECT_EQ(s->webTarget(), "http://b.org/y");
  s->webAddress();
  EXPECT_EQ(selected(*s), "http://a.org/x");
  EXPECT_TRUE(ses.h.prompter.boxes().empty());
  s->webAddress();
  EXPECT_EQ(selected(*s), "http://b.org/y");
  ASSERT_EQ(ses.h.prompter.boxes().size(), 1u);
  EXPECT_EQ(ses.lastLines(), QStringList{"WRAPPING to end of document"});
  EXPECT_EQ(ses.h.prompter.lastBox().timeoutMs, 1000);
  s->goToWebPage();
  EXPECT_EQ(ses.browsed, std::vector<QUrl>{QUrl("http://b.org/y")});

  Session none;
  auto n = none.open("no address, only https://x.org");
  n->webAddress();
  // The search wraps once before giving up, so the notice about wrapping comes before the one
  // about nothing found. An address beginning with https is not matched by this search.
  ASSERT_EQ(none.h.prompter.boxes().size(), 2u);
  EXPECT_EQ(none.h.prompter.boxes()[0].lines, QStringList{"WRAPPING to end of document"});
  EXPECT_EQ(none.lastLines(), QStringList{"Web Page not found"});
  EXPECT_EQ(none.h.prompter.lastBox().title, "Information");
  EXPECT_FALSE(n->goButton()->isEnabled());
  EXPECT_EQ(n->webAddr()->text(), "");
}

TEST(KR100S09, RightClickTakesTheAddressThenOpensIt) {
  Session ses;
  auto s = ses.open("Line\r\nsee http://x.org/p?a=1 here");
  // "Line" and its break take 5 positions and "see " 4 more, so the address starts at 9 and
  // position 14 lies within it.
  caret(*s, 14);  // inside the address
  // The first right click selects the address and fills the address box without opening anything.
  // The second, with the address taken, opens the viewer and sets the target as well.
  s->noteRightClick();
  EXPECT_EQ(selected(*s), "http://x.org/p?a=1");
  EXPECT_EQ(s->webAddr()->text(), "http://x.org/p?a=1");
  EXPECT_EQ(s->webTarget(), "");  // Go to Web Page keeps its target
  EXPECT_TRUE(ses.h.opener.opened.empty());
  s->noteRightClick();
  ASSERT_EQ(ses.h.opener.names(), QStringList{"KR100S34"});
  EXPECT_EQ(ses.h.opener.opened[0].args, QVariantList{"http://x.org/p?a=1"});
  EXPECT_EQ(s->webTarget(), "http://x.org/p?a=1");
  EXPECT_EQ(ses.closes(), 0);  // the viewer does not block, nothing asked to unwind
}

TEST(KR100S09, FindGoesForwardAndBackAcrossLineBreaksAndAccents) {
  Session ses;
  auto s = ses.open(QString::fromUtf8("Grüße\r\nRose garden\r\nrose bed"));
  // The search text is trimmed and the box updated to match. Case does not count, so "rose" finds
  // "Rose".
  s->findBox()->setText("  rose ");
  s->findForward();
  EXPECT_EQ(s->findBox()->text(), "rose");
  EXPECT_EQ(selected(*s), "Rose");
  // "Grüße" is 5 characters and its line break 1, so "Rose" starts at 6. "Rose garden" and its
  // break add 12, which puts the second match at 18.
  EXPECT_EQ(s->info()->textCursor().selectionStart(), 6);
  s->findForward();
  EXPECT_EQ(s->info()->textCursor().selectionStart(), 18);
  // Searching forward does not wrap: after the match at 18 it reports failure and leaves that
  // match selected, so the backward search goes on from there to 6.
  s->findForward();
  EXPECT_EQ(ses.lastLines(), QStringList{"Not found scanning FORWARD"});
  EXPECT_EQ(ses.h.prompter.lastBox().title, "Result...");
  s->findBackward();
  EXPECT_EQ(s->info()->textCursor().selectionStart(), 6);
  caret(*s, 0);
  s->findBackward();  // from the end again
  EXPECT_EQ(s->info()->textCursor().selectionStart(), 18);
  s->findBox()->setText("tulip");
  s->findBackward();
  EXPECT_EQ(ses.lastLines(), QStringList{"Not found going BACK"});
  EXPECT_FALSE(s->changed());

  // The find box's Paste takes the cleaned selection.
  s->pasteFind();  // the match still selected
  EXPECT_EQ(s->findBox()->text(), "rose");
  caret(*s, 0);
  s->info()->clear();
  // With the box emptied there is no selection to take, so a hint is shown instead.
  s->pasteFind();
  EXPECT_EQ(ses.lastLines(), QStringList{"Select some text from your document"});
  EXPECT_EQ(ses.h.prompter.lastBox().title, "Hint");
}

TEST(KR100S09, GoogleSearchesTheFindTextAndNeedsOne) {
  Session ses;
  auto s = ses.open("Note");
  s->google();
  EXPECT_EQ(ses.lastLines(), QStringList{"Enter some text in the FIND field below"});
  EXPECT_TRUE(ses.h.opener.opened.empty());
  s->findBox()->setText(" roses & lilies #1 ");
  s->google();
  ASSERT_EQ(ses.h.opener.names(), QStringList{"KR100S35"});
  // The search text is passed on trimmed but otherwise as typed. The "&" and "#" are not encoded
  // at this point.
  EXPECT_EQ(ses.h.opener.opened[0].args, QVariantList{"roses & lilies #1"});
  s->viewDocs();  // an empty address box opens nothing
  EXPECT_EQ(ses.h.opener.opened.size(), 1u);
}

TEST(KR100S09, GetFileCancelledChangesNothingAndAChosenFileGoesIn) {
  Session ses;
  auto s = ses.open("abcdef");
  caret(*s, 3);
  // No path has been scripted, which the prompter treats as the user cancelling the dialog.
  s->insertFile();
  ASSERT_EQ(ses.h.prompter.shown().size(), 1u);
  const ui::ScriptedPrompter::Shown& dialog = ses.h.prompter.shown()[0];
  EXPECT_EQ(dialog.kind, ui::ScriptedPrompter::Shown::FileDialog);
  EXPECT_EQ(dialog.message.title, "Select a File Name for inclusion in this Document");
  EXPECT_EQ(dialog.labels.fileName, "File Name");
  EXPECT_EQ(dialog.labels.accept, "OK");
  EXPECT_EQ(s->note(), "abcdef");
  EXPECT_FALSE(s->changed());
  EXPECT_FALSE(s->saveButton()->isVisibleTo(s.get()));

  ses.h.prompter.scriptPath("/home/me/plan.txt");
  s->insertFile();
  // The name goes in at the caret, position 3, between "abc" and "def".
  EXPECT_EQ(s->note(), "abc/home/me/plan.txt\r\ndef");  // a line break after the name
  EXPECT_TRUE(s->changed());
  EXPECT_TRUE(s->saveButton()->isVisibleTo(s.get()));
  // Closing with unsaved changes asks a question, so its answer must be ready before closeClick.
  ses.h.prompter.script(Answer::Yes);  // discard on closing
  s->closeClick();
}

TEST(KR100S09, DroppedTextGoesToAWordBoundaryAndLinksAreFollowed) {
  Session ses;
  auto s = ses.open("hello world http://x.org/a");
  // The window needs a size and must be shown, with its events processed, so that the text is laid
  // out and cursorRect gives real points to drop and click on.
  s->resize(700, 500);
  s->show();
  QApplication::processEvents();
  // A drop in the middle of "hello" lands before it.
  QTextCursor mid(s->info()->document());
  mid.setPosition(2);
  QPoint at = s->info()->cursorRect(mid).center();
  QMimeData mime;
  mime.setText("[7] ");
  // The drag must enter the viewport before the drop is sent, as it would with a real mouse.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s->info()->viewport(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s->info()->viewport(), &drop);
  // The drop point lies after "he", yet the text lands before the whole word and does not split
  // it.
  EXPECT_EQ(s->note(), "[7] hello world http://x.org/a");
  EXPECT_TRUE(s->changed());

  // A click on the address follows it while links are enabled.
  QTextCursor link(s->info()->document());
  // The dropped text moved the address on by 4, so it now starts at 16 and position 22 lies inside
  // it. The point is worked out again for the same reason.
  link.setPosition(22);
  QPoint onLink = s->info()->cursorRect(link).center();
  QTest::mouseClick(s->info()->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
  EXPECT_EQ(ses.browsed, std::vector<QUrl>{QUrl("http://x.org/a")});
  s->links()->setChecked(false);
  QTest::mouseClick(s->info()->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
  EXPECT_EQ(ses.browsed.size(), 1u);

  // The help button dropped on the note (its drops reach the viewport).
  QMimeData help;
  // The help button is told from dropped text by its own data type, with the button's name as
  // content.
  help.setData(ui::kHelpMime, "HELP30PD");
  QDragEnterEvent helpEnter(at, Qt::CopyAction, &help, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s->info()->viewport(), &helpEnter);
  EXPECT_TRUE(helpEnter.isAccepted());
  QDropEvent helpDrop(at, Qt::CopyAction, &help, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s->info()->viewport(), &helpDrop);
  ASSERT_EQ(ses.h.opener.names(), QStringList{"KR000S01"});
  // The code passed to help belongs to the field the button was dropped on: here the note box, and
  // further down the find box.
  EXPECT_EQ(ses.h.vars.text("callcode"), "KR100S0904");
  EXPECT_EQ(s->note(), "[7] hello world http://x.org/a");  // the help drop is no text

  // With the navigation flags set while help was open, the editor stays:
  // no unwind check follows the help window.
  ses.h.opener.onOpen["KR000S01"] = [&](ui::Form*) { ses.h.vars.set("goscreen1", true); };
  s->helpDropped(s->findBox());
  EXPECT_EQ(ses.h.vars.text("callcode"), "KR007S1111");
  EXPECT_EQ(ses.closes(), 0);
  ses.h.prompter.script(Answer::Yes);  // discard on closing
  s->closeClick();
}

namespace {

// The framework's font pass, noting the window's size when it runs.
struct SizeNotingHooks : testsupport::RecordingHooks {
  QSize atFontPass;
  void rescale(ui::Form& f) override {
    // The size has to be noted when the font pass starts, as this shows whether the window had
    // already grown by then.
    atFontPass = f.size();
    RecordingHooks::rescale(f);
  }
};

}  // namespace

// On a screen twice the design size the editor fills the screen with its
// fonts grown by addtofont, before the user's fonts are applied; it does so
// only when the host defines all three variables and asks for it.
TEST(KR100S09, ALargeScreenIsFilledOnlyWhenTheHostAsks) {
  // When the helper reports false the test ends without checking anything. The screen size asked
  // for leaves room for the 1530 by 968 window expected below.
  if (!testsupport::onScreenOf(1600, 1100)) return;
  struct Case {
    const char* what;
    // Variables removed before the editor starts, which imitates a host that does not define them.
    std::vector<const char*> release;
    bool useResize;
    bool grows;
  } cases[] = {
      {"none asked", {"useResize", "scrwidth", "addtofont"}, false, false},
      {"all three, useResize true", {}, true, true},
      {"useResize false", {}, false, false},
      {"no scrwidth", {"scrwidth"}, true, false},
      {"no addtofont", {"addtofont"}, true, false},
      {"no useResize", {"useResize"}, true, false},
  };
  // Taken from the first row, which therefore must be one where the editor does not grow. The
  // later rows are compared with these values.
  QSize plainSize;
  double plainFont = 0, plainLabel = 0;
  for (const Case& c : cases) {
    Session ses;
    SizeNotingHooks hooks;
    // Shares the session's variables, data and prompter but replaces the hooks, so the editor is
    // built directly here and not through open, which would use the harness's own context.
    ui::Context ctx{ses.h.vars, ses.h.data, ses.h.prompter, ses.h.opener, ses.h.dispatcher, hooks};
    ses.h.vars.set("scrwidth", 2 * 765);
    ses.h.vars.set("scrheight", 2 * 484);
    ses.h.vars.set("addtofont", 2);
    ses.h.vars.set("useResize", c.useResize);
    // Releasing comes after setting, otherwise the variables would be defined again.
    for (const char* name : c.release) ses.h.vars.release(name);
    ses.h.vars.set("info", "A note");
    const session::Value ratioBefore = ses.h.vars.get("widthratio");
    kr100::KR100S09 s(ctx, nullptr, {"Division"});
    ASSERT_TRUE(s.start()) << c.what;
    const double font = s.info()->font().pointSizeF();
    const double label = s.findChild<QLabel*>("lblSource")->font().pointSizeF();
    if (plainSize.isEmpty()) {
      plainSize = s.size();
      plainFont = font;
      plainLabel = label;
      // If the plain window were already 1530 wide, growing could not be told from staying the
      // same.
      ASSERT_LT(plainSize.width(), 2 * 765);
    }
    if (c.grows) {
      EXPECT_EQ(s.geometry(), QRect(0, 0, 2 * 765, 2 * 484)) << c.what;
      // The window already had its full size when the font pass ran, so growing comes before the
      // user's fonts.
      EXPECT_EQ(hooks.atFontPass, QSize(2 * 765, 2 * 484)) << c.what;
      EXPECT_EQ(font, plainFont + 2) << c.what;
      EXPECT_EQ(label, plainLabel + 2) << c.what;
      // The ratio is the grown width over the plain one: a plain width of 765 would give 2.
      EXPECT_DOUBLE_EQ(ses.h.vars.num("widthratio"), 2.0 * 765 / plainSize.width()) << c.what;
    } else {
      EXPECT_EQ(s.size(), plainSize) << c.what;
      EXPECT_EQ(font, plainFont) << c.what;
      EXPECT_EQ(label, plainLabel) << c.what;
      // When the editor does not grow it must also leave the shared ratio as it found it.
      EXPECT_EQ(ses.h.vars.get("widthratio"), ratioBefore) << c.what;
    }
  }
}
