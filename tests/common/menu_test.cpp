// The menu bar built from the menu table: titles with "Edit" second, items
// with their programs, the menu version, Exit, an item starting a program
// of the programs folder, and the editing actions.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "common/v6common/framework/formregister.h"
#include "common/v6common/menu/findreplace.h"
#include "common/v6common/menu/menubar.h"
#include "data/demo/demo.h"
#include "data/menu/menutable.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/keys.h"
#include "support/tempdir.h"
#include "ui/form.h"
#include "xbase/strings.h"

using testsupport::Harness;

namespace {

namespace fs = std::filesystem;

// A program folder holding only a menu table of `records` (none: the
// plain tree without the tag the menu needs).
struct MenuFolder {
  // Declared before the harness and so destroyed after it, once the harness's session is gone.
  testsupport::TempDir root{"menu"};
  Harness h;
  explicit MenuFolder(const std::vector<data::MenuRecord>* records) {
    fs::create_directories(root.path() / "data");
    // The data folder comes first and the programs folder second; the menu table lies in the
    // latter, which is root itself.
    start::applyHostVars(h.vars, start::defaultHostVars(), {root.path() / "data", root.path(), false});
    if (records) data::createMenuNodefile(root.path(), *records);
    else data::createTable(root.path(), *data::findLayout("nodefile"));
  }
};

// What the bar shows: each title with its entries ("-" a separator).
std::vector<std::string> shown(QMainWindow& w) {
  std::vector<std::string> out;
  for (QAction* pad : w.menuBar()->actions()) {
    std::string line = pad->text().remove('&').toStdString() + ":";
    // remove('&') also takes out a doubled, literal ampersand, so the test of the access keys
    // reads the texts themselves.
    for (QAction* a : pad->menu()->actions()) line += " [" + (a->isSeparator() ? std::string("-") : a->text().remove('&').toStdString()) + "]";
    out.push_back(line);
  }
  return out;
}

// Items are named by their popup and bar number, as in POPPROGRAMS_1, and a separator uses up a
// number too. The result is null for a name that isn't in the bar.
QAction* item(QMainWindow& w, const QString& name) { return w.menuBar()->findChild<QAction*>(name); }

// A host that carries every program, noting the ones it ran.
v6common::MenuHost carrying(QStringList& ran) {
  v6common::MenuHost host;
  // Returning true tells the menu that the host has run the program. The list is held by reference
  // and has to outlive the host.
  host.runOwn = [&ran](const QString& prog) {
    ran << prog;
    return true;
  };
  return host;
}

}  // namespace

TEST(MenuBar, TitlesWithEditInSecondPlace) {
  using R = data::MenuRecord;
  // A record with its first field filled opens a title, and the ones after it are its items. The
  // third field is the program, shown after the text except for exit. The last puts a separator
  // behind the item: Open, flagged true, is followed by one. Edit goes in as the second title, so
  // it needs at least two others. The blanks around File are trimmed.
  struct Case {
    std::vector<R> records;
    std::vector<std::string> bar;
  } cases[] = {
      {{{"File", "File", "", false}, {"", "Open", "KR001", false}, {"Tools", "Tools", "", false},
        {"", "Backup", "KR002", false}, {"Window", "Window", "", false}, {"", "Quit", "exit", false}},
       {"File: [Open - KR001]",
        "Edit: [Undo] [Cut] [-] [Copy] [Paste] [Select All] [-] [Find...] [Replace...]",
        "Tools: [Backup - KR002]", "Window: [Quit]"}},
      {{{"File", "  File ", "", false}, {"", "Open", "KR001", true}, {"", "Close", "KR003", false}},
       {"File: [Open - KR001] [-] [Close - KR003]"}},  // a single title gets no Edit
  };
  for (const Case& c : cases) {
    MenuFolder f(&c.records);
    QMainWindow w;
    v6common::MenuHost host;
    ASSERT_TRUE(v6common::DoOtherMenu(f.h.ctx, w, host));
    EXPECT_EQ(shown(w), c.bar);
    // The table is needed only while the bar is built and mustn't stay open in the caller's
    // session.
    EXPECT_FALSE(f.h.data.used("nodefile"));
  }
}

TEST(MenuBar, WithoutItsTagTheBarStaysAsItWas) {
  MenuFolder f(nullptr);
  QMainWindow w;
  QMenuBar* before = w.menuBar();
  before->addMenu("Old");
  // The bar in place may go only when the new one can be built, so a failure leaves the same bar
  // with its old title.
  EXPECT_FALSE(v6common::DoOtherMenu(f.h.ctx, w, {}));
  EXPECT_EQ(w.menuBar(), before);
  EXPECT_EQ(shown(w), std::vector<std::string>{"Old:"});
  EXPECT_FALSE(f.h.data.used("nodefile"));
}

TEST(MenuBar, DemoMenuAndTheItemsPlaceWrittenBack) {
  testsupport::TempDir root("menu");
  data::DemoFolders demo = data::makeDemo(root.path());
  Harness h;
  start::applyHostVars(h.vars, start::defaultHostVars(), {demo.data, demo.program, false});
  QMainWindow w;
  QStringList own;
  v6common::MenuHost host = carrying(own);
  ASSERT_TRUE(v6common::DoOtherMenu(h.ctx, w, host));
  EXPECT_EQ(shown(w), (std::vector<std::string>{
                          "Programs: [Plant Divisions, Categories and Groups - KR619] [-] [Exit]",
                          "Edit: [Undo] [Cut] [-] [Copy] [Paste] [Select All] [-] [Find...] [Replace...]",
                          "Help: [User Guide Options - KR100S68] [-] [Menu Version]"}));
  xbase::DataSession s;
  xbase::WorkArea& menu = s.use(demo.program, "nodefile");
  menu.setOrder("seq");
  std::vector<std::string> places;
  // Rows with a text and no padname are the items. Menu Version is added to the bar without a row
  // of its own, so Help counts one.
  for (menu.goTop(); !menu.eof(); menu.skip())
    if (!xbase::trim(menu.get("otext").str()).empty() && xbase::trim(menu.get("padname").str()).empty())
      places.push_back(std::string(xbase::trim(menu.get("popname").str())) + " " +
                       std::to_string(static_cast<int>(menu.get("barno").num())));
  // Exit has number 3 because the separator before it took 2.
  EXPECT_EQ(places, (std::vector<std::string>{"POPPROGRAMS 1", "POPPROGRAMS 3", "POPHELP 1"}));

  item(w, "POPPROGRAMS_1")->trigger();
  item(w, "POPHELP_1")->trigger();
  EXPECT_EQ(own, (QStringList{"KR619", "KR100S68"}));
  EXPECT_TRUE(h.prompter.shown().empty());
}

TEST(MenuBar, MenuVersionExitAndAProgramOfTheProgramsFolder) {
  std::vector<data::MenuRecord> records = {{"Programs", "Programs", "", false}, {"", "Recorder", "KR777", false},
                                           {"", "Leave", "exit", false},        {"Help", "Help", "", false},
                                           {"", "About", "KR778", false}};
  MenuFolder f(&records);
  // A program that records how it was started.
  fs::path record = f.root.path() / "started.txt";
  fs::path program = f.root.path() / "KR777";
  {
    std::ofstream out(program);
    // Writes the argument count and the arguments, a bar after each, then the working folder: with
    // no arguments that is 0| and the path on one line. The text goes to a .part file that is
    // renamed when complete, so the wait below can't read half of it.
    out << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record.string() << ".part'\npwd >> '" << record.string()
        << ".part'\nmv '" << record.string() << ".part' '" << record.string() << "'\n";
  }
  // The script needs the execute permission. The block above has closed the stream by now, as a
  // file still open for writing may be refused for execution.
  fs::permissions(program, fs::perms::owner_all);
  QMainWindow w;
  int exits = 0;
  v6common::MenuHost host;
  // The host declines, so the menu goes on to the file KR777 in the programs folder.
  host.runOwn = [](const QString&) { return false; };
  host.exit = [&] { ++exits; };
  ASSERT_TRUE(v6common::DoOtherMenu(f.h.ctx, w, host));
  EXPECT_EQ(item(w, "POPPROGRAMS_2")->text(), "Leave");  // EXIT in any case: no program shown

  for (const char* edition : {"B", "I"}) {
    f.h.vars.set("vantorcode", edition);
    // The text matches in any case and with a trailing blank. The edition in vantorcode changes
    // the title of the box but not the version line.
    EXPECT_EQ(v6common::choice(f.h.ctx, "POPHELP", 3, "menu version ", host), v6common::Chosen::Version);
    const ui::Message& m = f.h.prompter.lastBox();
    EXPECT_EQ(m.title, std::string(edition) == "B" ? "Tessaly Pro Menu Version" : "Hortiva Vantor Pro 6 Menu Version");
    EXPECT_EQ(m.lines, QStringList{"Menu version installed= 6.16.2021-06-02"});
    EXPECT_EQ(m.icon, ui::Icon::Exclamation);
  }
  EXPECT_EQ(v6common::choice(f.h.ctx, "POPPROGRAMS", 9, "Nothing there", host), v6common::Chosen::Nothing);
  item(w, "POPPROGRAMS_2")->trigger();
  EXPECT_EQ(exits, 1);

  item(w, "POPPROGRAMS_1")->trigger();
  QElapsedTimer waited;
  // The program runs on its own and reports back only through the file, so the test looks for it
  // in steps of 20 ms for up to 30 seconds.
  waited.start();
  while (!fs::exists(record) && waited.elapsed() < 30000) QThread::msleep(20);
  ASSERT_TRUE(fs::exists(record));
  std::ifstream in(record);
  std::string line;
  // The path is compared in its canonical form below, since the temporary folder may be reached
  // through a symbolic link.
  std::getline(in, line);
  // No arguments, started in the programs folder.
  EXPECT_EQ(line, "0|" + fs::canonical(f.root.path()).string());
  EXPECT_EQ(f.h.trapped.size(), 0u);
}

TEST(EditMenu, ShortcutsStatusTextsFindAndReplace) {
  QMenuBar bar;
  QMenu* edit = v6common::addEditTab(bar);
  EXPECT_EQ(edit->objectName(), "popedit");
  std::vector<std::string> got;
  for (QAction* a : edit->actions())
    if (!a->isSeparator())
      got.push_back(a->text().toStdString() + " " + a->shortcut().toString().toStdString() + " " +
                    a->statusTip().toStdString());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "&Undo Ctrl+Z Undoes the last command or action",
                     "Cu&t Ctrl+X Removes the selection and places it onto the Clipboard",
                     "&Copy Ctrl+C Copies the selection onto the Clipboard",
                     "&Paste Ctrl+V Pastes the contents of the Clipboard",
                     "Se&lect All Ctrl+A Selects all text or items in the current window",
                     "&Find... Ctrl+F Searches for specified text",
                     "R&eplace... Ctrl+L Replaces specified text with different text"}));

  QPlainTextEdit text("one two one\nthree one");
  // The replacements have to form one edit block, or the single undo below would bring back just
  // the last of them.
  EXPECT_EQ(v6common::replaceAll(&text, "one", "1"), 3);
  EXPECT_EQ(text.toPlainText(), "1 two 1\nthree 1");
  text.undo();  // one step takes every replacement back
  EXPECT_EQ(text.toPlainText(), "one two one\nthree one");
  EXPECT_TRUE(v6common::findNext(&text, "three"));
  EXPECT_EQ(text.textCursor().selectedText(), "three");
  EXPECT_FALSE(v6common::findNext(&text, "four"));

  QLineEdit line("abc abc");
  EXPECT_TRUE(v6common::findNext(&line, "abc"));
  // The second search goes on behind the first hit, from 0 to 4, instead of finding the selected
  // text again.
  EXPECT_TRUE(v6common::findNext(&line, "abc"));
  EXPECT_EQ(line.selectionStart(), 4);
  EXPECT_TRUE(v6common::findNext(&line, "abc"));  // round to the start
  EXPECT_EQ(line.selectionStart(), 0);
  EXPECT_EQ(v6common::replaceAll(&line, "b", "B"), 2);
  EXPECT_EQ(line.text(), "aBc aBc");
  line.undo();
  EXPECT_EQ(line.text(), "abc abc");
}

TEST(MenuBar, EscapeInTheMenusWindowTypesEnter) {
  std::vector<data::MenuRecord> records = {{"File", "File", "", false}, {"", "Quit", "EXIT", false}};
  MenuFolder f(&records);
  QMainWindow w;
  auto* box = new QLineEdit(&w);
  w.setCentralWidget(box);
  int entered = 0;
  QObject::connect(box, &QLineEdit::returnPressed, [&] { ++entered; });
  // Building the menu also makes Escape act as Enter in its window. The real Return has to count
  // once, not twice.
  ASSERT_TRUE(v6common::DoOtherMenu(f.h.ctx, w, {}));
  testsupport::activate(&w);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(entered, 1);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(entered, 2);
}

TEST(MenuBar, AccessKeysAndTheTextAnItemReportsWhenChosen) {
  // "\<" marks the access key; a plain "&" stays a letter. An item reports
  // the text it shows, so "Menu Version" naming a program starts it.
  std::vector<data::MenuRecord> records = {{"File", "\\<File", "", false},  {"", "Save \\<as & send", "KR001", false},
                                           {"Help", "\\<Help", "", false},  {"", "Menu Version", "KR002", false}};
  MenuFolder f(&records);
  QMainWindow w;
  QStringList own;
  v6common::MenuHost host = carrying(own);
  ASSERT_TRUE(v6common::DoOtherMenu(f.h.ctx, w, host));
  QStringList pads;
  for (QAction* pad : w.menuBar()->actions()) pads << pad->text();
  EXPECT_EQ(pads, (QStringList{"&File", "&Edit", "&Help"}));
  // Qt marks the access key with & and shows a literal one only when doubled, so the converted
  // text needs both forms.
  EXPECT_EQ(item(w, "POPFILE_1")->text(), "Save &as && send - KR001");
  // The item reports "Menu Version - KR002", which is not the text that asks for the version, so
  // the program runs.
  item(w, "POPHELP_1")->trigger();
  EXPECT_EQ(own, QStringList{"KR002"});
  EXPECT_TRUE(f.h.prompter.shown().empty());
  // Number 3, as the separator before it has 2. No program runs, so own keeps its single entry.
  item(w, "POPHELP_3")->trigger();  // the menu's own Menu Version
  EXPECT_EQ(f.h.prompter.lastBox().lines, QStringList{"Menu version installed= 6.16.2021-06-02"});
  EXPECT_EQ(own.size(), 1);
}

TEST(MenuBar, AProgramTheHostCarriesRunsAfterTheScreensAndTablesAreClosed) {
  std::vector<data::MenuRecord> records = {{"Programs", "Programs", "", false}, {"", "Editor", "KR619", false}};
  MenuFolder f(&records);
  // Installed beforehand so that the check after building can show it gone.
  f.h.ctx.dispatcher.install([](const ui::TrapInput&) {});
  QMainWindow w;
  ui::Form earlier(f.h.ctx, "KR100S68");
  earlier.show();
  v6common::writeRegister(f.h.vars, {{"MAINFORM", false, nullptr}, {"KR100S68", false, &earlier}});
  // The starting values fail the checks below, in case runOwn isn't called at all.
  struct Seen {
    bool earlierOpen = true;
    size_t tables = 99, entries = 99;
  } seen;
  v6common::MenuHost host;
  host.runOwn = [&](const QString& prog) {
    // Notes the state at the moment the program starts: the earlier form hidden, no table open,
    // and one of the two register entries left.
    seen = {earlier.isVisible(), f.h.data.aliases().size(), v6common::readRegister(f.h.vars).size()};
    return prog == "KR619";
  };
  ASSERT_TRUE(v6common::DoOtherMenu(f.h.ctx, w, host));
  EXPECT_FALSE(f.h.ctx.dispatcher.installed());  // the menu traps no error of its own
  // Opened after the menu was built, so closing it can only be the work of the chosen item.
  f.h.data.use(f.root.path(), "nodefile", "caller");
  item(w, "POPPROGRAMS_1")->trigger();
  EXPECT_FALSE(seen.earlierOpen);
  EXPECT_EQ(seen.tables, 0u);
  EXPECT_EQ(seen.entries, 1u);
}

TEST(EditMenu, ActsOnTheBoxInsideAComboBoxAndSelectsAListsItems) {
  QMainWindow w;
  QMenu* edit = v6common::addEditTab(*w.menuBar());
  auto* central = new QWidget(&w);
  auto* combo = new QComboBox(central);
  combo->setEditable(true);
  combo->setEditText("abc");
  auto* list = new QListWidget(central);
  // With the default single selection, Select All could not mark both items.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->addItems({"one", "two"});
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(combo);
  layout->addWidget(list);
  w.setCentralWidget(central);
  testsupport::activate(&w);
  auto action = [&](const QString& text) {
    for (QAction* a : edit->actions())
      if (a->text().remove('&') == text) return a;
    return static_cast<QAction*>(nullptr);
  };
  combo->setFocus();
  // Cleared first, since taking the focus may select the text by itself.
  combo->lineEdit()->deselect();
  // The combo box holds the focus on behalf of its inner line edit, so the action has to look
  // inside it.
  action("Select All")->trigger();
  EXPECT_EQ(combo->lineEdit()->selectedText(), "abc");
  list->setFocus();
  action("Select All")->trigger();
  EXPECT_EQ(list->selectedItems().size(), 2);

  // A box of another window, left for the menu's window: the box it was.
  auto* hint = new QPushButton("hint", central);
  layout->addWidget(hint);
  hint->show();
  hint->setFocus();
  QWidget other;
  auto* box = new QLineEdit("xyz", &other);
  testsupport::activate(&other);
  box->setFocus();
  box->deselect();
  testsupport::activate(&w);
  // The fallback is put to the test only if the button really has the focus again.
  ASSERT_EQ(QApplication::focusWidget(), hint);
  action("Select All")->trigger();
  EXPECT_EQ(box->selectedText(), "xyz");
  // Once its window is closed, that box is left alone.
  other.close();
  box->deselect();
  action("Select All")->trigger();
  EXPECT_EQ(box->selectedText(), "");
}
