// Placing windows and scaling them in proportion: the design-size screen,
// a screen of twice the design size, windows wider than the screen, and
// the controls' fonts, grids and list columns.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "common/v6common/placement/placement.h"
#include "session/store.h"

namespace {

// Fixes the screen size through the store, so the results don't depend on the display in use. At
// 765 by 484 the ratio is 1; 1530 by 968 doubles it.
session::Store screenOf(int w, int h) {
  session::Store vars;
  vars.set("scrwidth", w);
  vars.set("scrheight", h);
  return vars;
}

// A window of 300 by 200 at (40, 30), a label placed by hand and a grid.
struct Window {
  QWidget w;
  QLabel* label;
  QTableView* grid;
  QStandardItemModel model{3, 2};
  // Font sizes are set explicitly because default fonts differ between platforms.
  Window(int width = 300, int height = 200) {
    w.setGeometry(40, 30, width, height);
    label = new QLabel("Name", &w);
    label->setGeometry(10, 10, 100, 20);
    QFont f = label->font();
    f.setPointSizeF(9);
    label->setFont(f);
    grid = new QTableView(&w);
    grid->setModel(&model);
    grid->setGeometry(10, 40, 200, 100);
    f.setPointSizeF(10);
    grid->setFont(f);
    grid->setColumnWidth(0, 80);
    grid->setColumnWidth(1, 90);
  }
  QRect at() const { return QRect(w.pos(), w.size()); }
};

}  // namespace

TEST(Placement, OnTheDesignSizeNothingIsScaledAndOnlyCentringMoves) {
  struct Case {
    const char* what;
    // Lambdas without captures turn into plain function pointers, which gives the four calls one
    // signature; those that need no parent ignore it.
    void (*place)(session::Store&, QWidget* parent, QWidget* w);
    // Centred on the screen, (765 - 300) / 2 is 232 in whole pixels and (484 - 200) / 2 is 142. On
    // the parent, its own position is added: 10 + (700 - 300) / 2 is 210.
    QRect want;
  } cases[] = {
      {"setTOPandLEFT", [](session::Store& v, QWidget* p, QWidget* w) { kr004p01::setTOPandLEFT(v, p, w); },
       {40, 30, 300, 200}},
      {"setAbsTopandleft", [](session::Store& v, QWidget*, QWidget* w) { kr004p01::setAbsTopandleft(v, w); },
       {40, 30, 300, 200}},
      {"setCentre", [](session::Store& v, QWidget*, QWidget* w) { kr004p01::setCentre(v, w); },
       {232, 142, 300, 200}},
      {"setCentreofParent", [](session::Store& v, QWidget* p, QWidget* w) { kr004p01::setCentreofParent(v, p, w); },
       {10 + 200, 20 + 125, 300, 200}},
  };
  for (const Case& c : cases) {
    // Store and window are new for each case: a call leaves its ratios in the one and may scale
    // the other.
    session::Store vars = screenOf(765, 484);
    QWidget parent;
    parent.setGeometry(10, 20, 700, 450);
    Window win;
    c.place(vars, &parent, &win.w);
    EXPECT_EQ(win.at(), c.want) << c.what;
    EXPECT_EQ(win.label->font().pointSizeF(), 9) << c.what;
    EXPECT_EQ(vars.num("widthratio"), 1) << c.what;
  }
}

// Both ratios are 2, so 300 by 200 becomes 600 by 400. The first two functions put the window 5
// pixels from the lower right corner, of the parent (105, 65) or of the screen (925, 563). They
// must reckon with the scaled size, or the window would hang over the edge.
TEST(Placement, ATwiceDesignSizeScreenDoublesTheWindowAndItsControls) {
  struct Case {
    const char* what;
    void (*place)(session::Store&, QWidget* parent, QWidget* w);
    QPoint want;
  } cases[] = {
      {"setTOPandLEFT", [](session::Store& v, QWidget* p, QWidget* w) { kr004p01::setTOPandLEFT(v, p, w); },
       {10 + 700 - 600 - 5, 20 + 450 - 400 - 5}},
      {"setAbsTopandleft", [](session::Store& v, QWidget*, QWidget* w) { kr004p01::setAbsTopandleft(v, w); },
       {1530 - 600 - 5, 968 - 400 - 5}},
      {"setCentre", [](session::Store& v, QWidget*, QWidget* w) { kr004p01::setCentre(v, w); },
       {(1530 - 600) / 2, (968 - 400) / 2}},
      // Smaller than the parent before scaling: centred on it, as scaled.
      {"setCentreofParent", [](session::Store& v, QWidget* p, QWidget* w) { kr004p01::setCentreofParent(v, p, w); },
       {10 + (700 - 600) / 2, 20 + (450 - 400) / 2}},
  };
  for (const Case& c : cases) {
    session::Store vars = screenOf(1530, 968);
    QWidget parent;
    parent.setGeometry(10, 20, 700, 450);
    Window win;
    c.place(vars, &parent, &win.w);
    EXPECT_EQ(win.at(), QRect(c.want, QSize(600, 400))) << c.what;
    EXPECT_EQ(win.label->geometry(), QRect(20, 20, 200, 40)) << c.what;
    EXPECT_EQ(win.label->font().pointSizeF(), 10) << c.what;  // 1 point more: no addtofont
    EXPECT_EQ(win.grid->font().pointSizeF(), 20) << c.what;   // a grid's font grows with the ratio
    EXPECT_EQ(win.grid->columnWidth(0), 160) << c.what;
    EXPECT_EQ(win.grid->columnWidth(1), 180) << c.what;
  }
  // With addtofont the controls other than grids grow by that.
  session::Store vars = screenOf(1530, 968);
  vars.set("addtofont", 3);
  Window win;
  kr004p01::setCentre(vars, &win.w);
  EXPECT_EQ(win.label->font().pointSizeF(), 12);
}

TEST(Placement, LargerThanTheParentCentresOnTheScreen) {
  session::Store vars = screenOf(1530, 968);
  QWidget parent;
  // 250 by 150 is smaller than the window even before scaling, so the window lands at (465, 284),
  // the middle of the screen.
  parent.setGeometry(100, 100, 250, 150);
  Window win;
  kr004p01::setCentreofParent(vars, &parent, &win.w);
  EXPECT_EQ(win.at(), QRect((1530 - 600) / 2, (968 - 400) / 2, 600, 400));
}

TEST(Placement, AWindowWiderThanTheScreenKeepsItsLeft) {
  session::Store vars = screenOf(1530, 968);
  // 800 doubles to 1600, more than the screen's 1530, so aligning it to the right would give 1530
  // - 1600 - 5 = -75. Left stays 40, while the top still moves to 968 - 200 - 5 = 763.
  Window win(800, 100);
  kr004p01::setAbsTopandleft(vars, &win.w);
  EXPECT_EQ(win.at(), QRect(40, 968 - 200 - 5, 1600, 200));
}

TEST(Placement, RescaleFillsTheScreenOnlyFromANarrowerWindow) {
  session::Store vars = screenOf(1200, 800);
  // The width decides: at the full 1200 the window stays as it is, though 500 is less than the
  // screen's height.
  Window wide(1200, 500);
  kr004p01::rescale(vars, &wide.w);
  EXPECT_EQ(wide.at(), QRect(40, 30, 1200, 500));
  EXPECT_EQ(wide.label->font().pointSizeF(), 9);

  // The ratio comes from the window itself, 1200 / 600 and 800 / 400, not from the design size, so
  // the label doubles.
  Window narrow(600, 400);
  kr004p01::rescale(vars, &narrow.w);
  EXPECT_EQ(narrow.at(), QRect(0, 0, 1200, 800));
  EXPECT_EQ(narrow.label->geometry(), QRect(20, 20, 200, 40));

  session::Store host = screenOf(1200, 800);
  EXPECT_FALSE(kr004p01::rescaleWanted(host));
  // Both values are set before rescaling is wanted, and an addtofont of 0 doesn't stand in its
  // way.
  host.set("useResize", true);
  host.set("addtofont", 0);
  EXPECT_TRUE(kr004p01::rescaleWanted(host));
}

TEST(Placement, ListColumnWidthsAndControlsInALayout) {
  session::Store vars;
  // resizeme takes the ratios from the store, so they are set by hand: 100 and 50 times 1.5 give
  // 150 and 75.
  vars.set("widthratio", 1.5);
  vars.set("heightratio", 1.5);
  QWidget w;
  auto* two = new QListWidget(&w);
  two->setGeometry(0, 0, 100, 80);
  two->setProperty(kr004p01::kColumnWidths, "100,50");
  auto* one = new QListWidget(&w);
  one->setGeometry(0, 100, 100, 80);
  one->setProperty(kr004p01::kColumnWidths, "100");
  kr004p01::resizeme(vars, two);
  kr004p01::resizeme(vars, one);
  EXPECT_EQ(two->property(kr004p01::kColumnWidths).toString(), "150,75");
  EXPECT_EQ(one->property(kr004p01::kColumnWidths).toString(), "150");  // the new width

  // A control its layout places is left to the layout; its font still grows.
  QWidget laidOut;
  auto* layout = new QVBoxLayout(&laidOut);
  auto* label = new QLabel("x", &laidOut);
  layout->addWidget(label);
  label->setGeometry(5, 5, 50, 10);
  QFont f = label->font();
  f.setPointSizeF(9);
  label->setFont(f);
  kr004p01::resizeme(vars, label);
  EXPECT_EQ(label->geometry(), QRect(5, 5, 50, 10));
  EXPECT_EQ(label->font().pointSizeF(), 10);
}

// The screen's own size, when the host gives none, is taken in
// device-independent pixels: on a double-density screen of 800 by 600
// pixels that is 400 by 300, narrower than the design, so nothing grows.
// The test runs itself again with Qt scaling by 2.
TEST(Placement, ADoubleDensityScreenIsMeasuredInDeviceIndependentPixels) {
  // Qt reads the scale factor when the application starts, so a running test can't change it. The
  // second process finds the variable at 2, skips this branch and does the checks, which also ends
  // the recursion.
  if (qEnvironmentVariable("QT_SCALE_FACTOR") != "2") {
    QProcess self;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    self.setProcessEnvironment(env);
    // The filter repeats this test's name and has to follow a renaming: with no match gtest runs
    // nothing and exits with 0, which would pass below.
    self.start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=Placement.ADoubleDensityScreenIsMeasuredInDeviceIndependentPixels"});
    ASSERT_TRUE(self.waitForFinished(60000));
    EXPECT_EQ(self.exitCode(), 0) << self.readAllStandardOutput().toStdString();
    return;
  }
  ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2);
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // No scrwidth or scrheight is set, so the screen is measured. 400 / 765 is about 0.52, and a
  // ratio below 1 leaves size and fonts alone; the window is just centred in the available area.
  session::Store vars;
  Window win;
  kr004p01::setCentre(vars, &win.w);
  EXPECT_LT(vars.num("widthratio"), 1);
  EXPECT_EQ(win.at(), QRect(area.x() + (area.width() - 300) / 2, area.y() + (area.height() - 200) / 2, 300, 200));
  EXPECT_EQ(win.label->font().pointSizeF(), 9);
}
