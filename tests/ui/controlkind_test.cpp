// The framework's kinds of control on Qt's widgets, captions with the
// accessible names that follow them, and each screen's conventions as the
// form applies them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "support/fakescreens.h"
#include "ui/controlkind.h"
#include "ui/conventions.h"
#include "ui/form.h"

using testsupport::Harness;
using ui::ControlKind;

// Pairs widgets with the kind expected of them. The class alone does not settle it for QGroupBox,
// QLabel and QFrame: there the children, the pixmap or a mark decide, so each of these appears
// more than once.
TEST(ControlKind, EachWidgetIsOfItsKind) {
  QWidget screen;
  auto* layout = new QVBoxLayout(&screen);
  auto* tabs = new QTabWidget(&screen);
  auto* page = new QWidget;
  tabs->addTab(page, "Page");
  // Three boxes of one class that differ only in their children: radio buttons alone make an
  // option group, push buttons alone a command group, and a radio button beside a text box just a
  // container.
  auto* options = new QGroupBox(&screen);
  new QRadioButton("a", options);
  new QRadioButton("b", options);
  auto* commands = new QGroupBox(&screen);
  new QPushButton("a", commands);
  auto* container = new QGroupBox(&screen);
  new QRadioButton("a", container);
  new QLineEdit(container);
  // A frame with a child is a container; the empty frame that ends the table is Other.
  auto* holder = new QFrame(&screen);
  new QLabel("x", holder);
  // Two ways for a label to be an image: it holds a pixmap, or it was marked. The marked one has
  // neither text nor pixmap, so the mark alone must be enough.
  auto* picture = new QLabel(&screen);
  QPixmap pm(4, 4);
  pm.fill(Qt::red);
  picture->setPixmap(pm);
  auto* marked = new QLabel(&screen);
  ui::markAsImage(marked);
  const std::pair<QWidget*, ControlKind> cases[] = {
      {new QLineEdit(&screen), ControlKind::TextBox},       {new QSpinBox(&screen), ControlKind::TextBox},
      {new QPlainTextEdit(&screen), ControlKind::EditBox},  {new QListWidget(&screen), ControlKind::ListBox},
      {new QComboBox(&screen), ControlKind::ComboBox},      {new QTableWidget(&screen), ControlKind::Grid},
      {new QLabel("x", &screen), ControlKind::Label},       {picture, ControlKind::Image},
      {marked, ControlKind::Image},                         {new QPushButton(&screen), ControlKind::CommandButton},
      {new QCheckBox(&screen), ControlKind::CheckBox},      {new QRadioButton(&screen), ControlKind::OptionButton},
      {tabs, ControlKind::PageFrame},                       {page, ControlKind::Page},
      {options, ControlKind::OptionGroup},                  {commands, ControlKind::CommandGroup},
      {container, ControlKind::Container},                  {holder, ControlKind::Container},
      {new QFrame(&screen), ControlKind::Other},
  };
  for (auto [w, kind] : cases) EXPECT_EQ(ui::kindOf(w), kind) << w->metaObject()->className();
  EXPECT_EQ(ui::groupButtons(options).size(), 2);
  EXPECT_EQ(ui::pagesOf(tabs), QList<QWidget*>{page});
  // The screen's own controls, whatever layouts hold them, and no windows.
  layout->addWidget(tabs);
  // A dialog is a child object of the screen and yet a window of its own. It is made only so that
  // the loop below has something to find if windows are not left out.
  new QDialog(&screen);
  QList<QWidget*> direct = ui::screenControls(&screen);
  EXPECT_TRUE(direct.contains(tabs));
  // The tab widget keeps its pages in a stack of its own, so the page is a deeper descendant and
  // belongs to tabs, not to the screen.
  EXPECT_FALSE(direct.contains(page));
  for (QWidget* w : direct) EXPECT_FALSE(w->isWindow());
}

// One call, setCaption, has to find where each widget keeps its caption: the text of a label or
// button, the tab of a page, the title of a window. An accessible name that merely repeated the
// old caption changes along with it.
TEST(ControlKind, CaptionsAndTheAccessibleNamesThatFollowThem) {
  QWidget screen;
  screen.setWindowTitle("Title");
  auto* label = new QLabel("&Genus", &screen);
  auto* box = new QLineEdit(&screen);
  box->setAccessibleName("Genus");
  // No layout holds these two, so the buddy is the link by which a new caption can reach the box.
  label->setBuddy(box);
  auto* own = new QPushButton("Close", &screen);
  own->setAccessibleName("Close the screen");  // a name of its own stays
  auto* tabs = new QTabWidget(&screen);
  auto* page = new QWidget;
  tabs->addTab(page, "Page one");

  // The label keeps its mnemonic mark, the accessible name goes without it: "&Genus" matches the
  // name "Genus", so "&Gattung" turns that name into "Gattung".
  ui::setCaption(label, "&Gattung");
  EXPECT_EQ(label->text(), "&Gattung");
  EXPECT_EQ(box->accessibleName(), "Gattung");
  ui::setCaption(own, "Schließen");
  EXPECT_EQ(own->accessibleName(), "Close the screen");
  ui::setCaption(page, "Seite eins");
  EXPECT_EQ(tabs->tabText(0), "Seite eins");
  EXPECT_EQ(ui::captionOf(page), "Seite eins");
  ui::setCaption(&screen, "Titel");
  EXPECT_EQ(screen.windowTitle(), "Titel");
  // The text of a line edit is the user's data, not a caption. Setting a caption on one must do
  // nothing rather than overwrite what was typed.
  EXPECT_FALSE(ui::hasCaption(box));
  ui::setCaption(box, "nothing");
  EXPECT_EQ(box->text(), "");
}

namespace {

// A form with one list and the common foot row. It sets no conventions itself, so what differs
// between the cases below comes from the screen name passed in. The list's object name matters,
// since its help code is looked up by it.
class FootForm : public ui::Form {
 public:
  FootForm(ui::Context& ctx, const QString& name) : ui::Form(ctx, name) {
    auto* layout = new QVBoxLayout(this);
    auto* list = new QListWidget(this);
    list->setObjectName("divsindx");
    layout->addWidget(list);
    addFootRow(layout, {});
  }
};

}  // namespace

TEST(Conventions, EachScreensRowDecidesItsFootRowWindowAndHelpTargets) {
  // `help` is null for a screen without a help button; `wheel` tells whether turning the wheel on
  // the close button closes the screen.
  struct Case {
    const char* screen;
    bool modal;
    const char* close;
    const char* help;
    bool wheel;
  };
  for (Case c : {Case{"KR619S01", false, "QUIT", "Command3", false},
                 Case{"KR619S02", true, "cmdClose", "Command3", true},
                 Case{"KR619S03", true, "cmdClose", nullptr, true},
                 Case{"KR619S04", true, "cmdClose", nullptr, true},
                 Case{"KR999S99", true, "cmdClose", nullptr, true}}) {
    Harness h;
    FootForm f(h.ctx, c.screen);
    ASSERT_TRUE(f.start()) << c.screen;
    f.show();
    EXPECT_EQ(f.isModal(), c.modal) << c.screen;
    ASSERT_NE(f.closeButton(), nullptr);
    EXPECT_EQ(f.closeButton()->objectName(), c.close) << c.screen;
    EXPECT_EQ(f.closeButton()->text(), "Close");
    // A missing button and a null `help` both become an empty string, so one comparison checks the
    // button's presence and its name.
    EXPECT_EQ(f.helpButton() ? f.helpButton()->objectName() : QString(), c.help ? c.help : "") << c.screen;
    if (c.help) {
      EXPECT_EQ(f.helpButton()->accessibleName(), "Help: drag onto a control");
    }
    for (const char* standard : {"TUT", "FLAG", "lbImage"}) EXPECT_NE(f.findChild<QWidget*>(standard), nullptr);
    // The help code depends on the screen as well as on the control: the same divsindx has one on
    // KR619S02 and none in the other cases.
    EXPECT_EQ(f.helpCodeOf(f.findChild<QWidget*>("divsindx")), QString(c.screen) == "KR619S02" ? "KR019S0201" : "");
    // Kept for the end of the round because it may close the form. Only KR619S01 stays open.
    f.closeWheel();
    EXPECT_EQ(f.isVisible(), !c.wheel) << c.screen;
  }
  EXPECT_TRUE(ui::conventionsFor("KR619S01").versionInSecondCaption);
  EXPECT_FALSE(ui::conventionsFor("KR619S02").versionInSecondCaption);
  EXPECT_EQ(ui::helpCodesOf("KR619S01").size(), 1);
}
