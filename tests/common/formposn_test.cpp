// Window position memory: resizform on formposn, MYshutdown, and where a
// remembered place lands on the monitors there are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include "common/v6common/framework/formposn.h"
#include "common/v6common/framework/resizform.h"
#include "common/v6common/framework/windowplace.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"
#include "ui/form.h"
#include "ui/vars.h"

using testsupport::Garden;
using testsupport::Harness;
using v6common::Desktop;
using v6common::StoredPlace;

namespace {

struct Session {
  Garden garden;
  Harness h;
  explicit Session(const std::function<void(session::Store&)>& adjust = {}) {
    start::applyHostVars(h.vars, start::defaultHostVars(), {garden.dataDir(), garden.programDir(), false});
    if (adjust) adjust(h.vars);
  }
  std::optional<v6common::FormposnRecord> record(const QString& name, double user = 1) {
    return v6common::readFormposn(h.data, garden.programDir(), user, name);
  }
  void store(const QString& name, StoredPlace p) {
    v6common::storeFormposn(h.data, garden.programDir(), 1, name, p, v6common::ScreenSettings{false, true});
  }
};

std::unique_ptr<ui::Form> screen(Session& s, const QString& name) {
  auto f = std::make_unique<ui::Form>(s.h.ctx, name);
  f->move(20, 10);
  f->resize(300, 200);
  return f;
}

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

}  // namespace

TEST(Resizform, AScreenReopensWhereItWasLeftWithItsSettings) {
  Session s;
  auto first = screen(s, "KR619S02");
  first->move(available().topLeft() + QPoint(120, 70));
  first->resize(420, 310);
  s.h.vars.set("pShowBalloons", false);
  s.h.vars.set("usepredict", true);
  v6common::resizform(s.h.ctx, *first, "KR619S02", "C");
  auto r = s.record("KR619S02");
  ASSERT_TRUE(r);
  EXPECT_EQ((std::vector<int>{r->place.t, r->place.l, r->place.w, r->place.h}), (std::vector<int>{70, 120, 420, 310}));
  EXPECT_FALSE(r->balloons);
  EXPECT_TRUE(r->usepredict);
  EXPECT_FALSE(s.record("KR619S02", 2));  // another user's screens are his own

  s.h.vars.set("pShowBalloons", true);
  s.h.vars.set("usepredict", false);
  auto again = screen(s, "KR619S02");
  v6common::resizform(s.h.ctx, *again, "KR619S02", "I");
  EXPECT_EQ(again->pos(), available().topLeft() + QPoint(120, 70));
  EXPECT_EQ(again->size(), QSize(420, 310));
  EXPECT_FALSE(s.h.vars.logical("pShowBalloons"));
  EXPECT_TRUE(s.h.vars.logical("usepredict"));
  EXPECT_TRUE(s.h.prompter.shown().empty());

  // Stored again over the same record.
  again->move(available().topLeft() + QPoint(5, 6));
  v6common::resizform(s.h.ctx, *again, "KR619S02", "C");
  EXPECT_EQ(s.record("KR619S02")->place.l, 5);
  xbase::DataSession check;
  EXPECT_EQ(check.use(s.garden.programDir(), "formposn").recCount(), 1u);
}

TEST(Resizform, WidthAndHeightAreClampedToTheMainWindowAndPlacesAboveOrLeftOfItStoredAsZero) {
  Session s;
  const int title = v6common::titleBarHeight();
  s.store("KR619S03", {15, 25, 4000, 3000});
  auto f = screen(s, "KR619S03");
  v6common::resizform(s.h.ctx, *f, "KR619S03", "I");
  EXPECT_EQ(f->pos(), available().topLeft() + QPoint(25, 15));  // as stored
  EXPECT_EQ(f->width(), available().width());
  EXPECT_EQ(f->height(), available().height() - title);

  f->move(available().topLeft() - QPoint(40, 30));
  v6common::resizform(s.h.ctx, *f, "KR619S03", "C");
  EXPECT_EQ(s.record("KR619S03")->place.t, 0);
  EXPECT_EQ(s.record("KR619S03")->place.l, 0);
}

TEST(Resizform, WithoutRestoringTheDesignedPlaceStaysButClosingStillStores) {
  Session s([](session::Store& v) { v.set("useresize", false); });
  s.store("KR619S04", {40, 50, 500, 400});
  s.h.vars.set("pShowBalloons", false);
  auto f = screen(s, "KR619S04");
  v6common::resizform(s.h.ctx, *f, "KR619S04", "I");
  EXPECT_EQ(f->size(), QSize(300, 200));
  EXPECT_FALSE(s.h.vars.logical("pShowBalloons"));
  v6common::resizform(s.h.ctx, *f, "KR619S04", "C");
  EXPECT_EQ(s.record("KR619S04")->place.w, 300);
}

TEST(Resizform, TheFamilyKR100S30SharesOneRecord) {
  Session s;
  auto a = screen(s, "KR100S30B");
  a->resize(333, 222);
  v6common::resizform(s.h.ctx, *a, "KR100S30B", "C");
  ASSERT_TRUE(s.record("KR100S30"));
  auto b = screen(s, "KR100S30LONGER");
  v6common::resizform(s.h.ctx, *b, "KR100S30LONGER", "I");
  EXPECT_EQ(b->size(), QSize(333, 222));
  v6common::resizform(s.h.ctx, *b, "KR100S30LONGER", "C");
  xbase::DataSession check;
  xbase::WorkArea& table = check.use(s.garden.programDir(), "formposn");
  ASSERT_EQ(table.recCount(), 1u);
  table.goTop();
  EXPECT_EQ(table.get("formname").str(), "KR100S30");
}

TEST(Resizform, TheFirstTimeMessageShowsOnFirstScreensAtMostThreeTimesARun) {
  Session s([](session::Store& v) {
    v.set("punagger", true);
    v.set("punagcount", 0);
  });
  for (const char* name : {"KR619S02", "KR619S01", "KR650S01", "kr651s01", "KR652S01"}) {
    auto f = screen(s, name);
    v6common::resizform(s.h.ctx, *f, name, "I");
    EXPECT_TRUE(s.h.vars.logical("pShowBalloons"));  // no record: both settings on
    EXPECT_TRUE(s.h.vars.logical("usepredict"));
  }
  auto boxes = s.h.prompter.boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(s.h.vars.num("punagcount"), 3);
  EXPECT_EQ(boxes[0].title, "Information");
  EXPECT_EQ(boxes[0].icon, ui::Icon::Information);
  const QStringList general{"Windows in Coffrin are resizable and can be repositioned",
                            "",
                            "To reposition: Click the title bar and drag",
                            "",
                            "To rezize: Click in the bottom right corner and drag",
                            "",
                            "More information:",
                            "This dialog box appears when you start a NEW program and is not",
                            "shown again for that program",
                            "The new window size and position will be saved",
                            "YOUR preferences will be restored next time you open a window",
                            "",
                            "Dont show this message again?",
                            "You can set this message OFF in User Preferences"};
  EXPECT_EQ(boxes[0].lines, general);
  EXPECT_EQ(boxes[1].lines, QStringList({"REMEMBER:", ""}) + general);
  EXPECT_EQ(boxes[2].lines, boxes[1].lines);

  QStringList cf = v6common::firstTimeMessage("CF498S01", false);
  EXPECT_EQ(cf.mid(6), (QStringList{"Dont show this message again?",
                                    "UN-CHECK the checkbox on this screen which says: -Show Screen Resize messages"}));
}

TEST(Resizform, TheSchemesScreenColourComesWithARestoredPlaceOnly) {
  struct Case {
    bool colours, scheme, record;
    bool coloured;
  };
  for (Case c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{false, true, true, false},
                 Case{true, true, false, false}}) {
    Session s([&](session::Store& v) { v.set("pudocolors", c.colours); });
    if (c.scheme)
      s.garden.add("mycolors",
                   {{"schemeno", xbase::Value::number(1)}, {"r1", xbase::Value::number(10)},
                    {"g1", xbase::Value::number(120)}, {"b1", xbase::Value::number(230)}},
                   true);
    if (c.record) s.store("KR619S02", {10, 10, 300, 200});
    auto f = screen(s, "KR619S02");
    QColor designed = f->palette().color(QPalette::Window);
    v6common::resizform(s.h.ctx, *f, "KR619S02", "I");
    EXPECT_EQ(f->palette().color(QPalette::Window), c.coloured ? QColor(10, 120, 230) : designed)
        << c.colours << c.scheme << c.record;
  }
}

TEST(MYshutdown, StoresTheMainWindowUnclampedAndEndsTheRunOnlyWhenAsked) {
  Session s;
  bool ended = false;
  QRect main(available().topLeft() + QPoint(-8, 4), QSize(5000, 700));
  v6common::MYshutdown(s.h.ctx, main, [&] { ended = true; });
  EXPECT_FALSE(ended);
  EXPECT_FALSE(s.record("MENUSIZE"));

  s.h.vars.set("pudoshutcode", true);
  v6common::MYshutdown(s.h.ctx, main, [&] { ended = true; });
  EXPECT_TRUE(ended);
  auto r = s.record("MENUSIZE");
  ASSERT_TRUE(r);
  EXPECT_EQ((std::vector<int>{r->place.t, r->place.l, r->place.w, r->place.h}), (std::vector<int>{4, -8, 5000, 700}));
}

TEST(WindowPlace, PlacesKeepToTheMonitorsThereAre) {
  const int title = 20;
  // A primary monitor with a panel at the top, and one to its left.
  Desktop two{{QRect(0, 30, 1920, 1050), QRect(-1280, 0, 1280, 1024)}};
  EXPECT_EQ(two.origin(), QPoint(-1280, 0));
  StoredPlace onLeft = v6common::placeToStore(QPoint(-1180, 50), QSize(1500, 2000), two);
  EXPECT_EQ((std::vector<int>{onLeft.t, onLeft.l}), (std::vector<int>{50, 100}));
  v6common::Restored back = v6common::restoredPlace(onLeft, two, title);
  EXPECT_EQ(back.topLeft, QPoint(-1180, 50));
  EXPECT_EQ(back.size, QSize(1280, 1024 - title));  // the monitor it is on is its main window

  // The left monitor has gone: the place is off every monitor, so the
  // window comes onto the nearest one, whole where it fits.
  Desktop one{{QRect(0, 30, 1920, 1050)}};
  v6common::Restored moved = v6common::restoredPlace({50, 100, 600, 400}, one, title);
  EXPECT_EQ(moved.size, QSize(600, 400));
  EXPECT_EQ(moved.topLeft, QPoint(100, 80));  // still on screen: as stored
  moved = v6common::restoredPlace({50, 2500, 600, 400}, one, title);
  EXPECT_EQ(moved.topLeft, QPoint(1920 - 600, 80));
  moved = v6common::restoredPlace({5000, 100, 600, 400}, one, title);
  EXPECT_EQ(moved.topLeft, QPoint(100, 30 + 1050 - 400 - title));
  EXPECT_TRUE(v6common::titleBarShows(QRect(QPoint(100, 80), QSize(600, 420)), one, title));
  // Only a sliver of the bar on the monitor cannot be grabbed.
  EXPECT_FALSE(v6common::titleBarShows(QRect(QPoint(1900, 80), QSize(600, 420)), one, title));
  EXPECT_FALSE(v6common::titleBarShows(QRect(QPoint(100, 1075), QSize(600, 420)), one, title));
}
