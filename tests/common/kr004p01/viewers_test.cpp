// The genus and plant views: their columns over the live tables, the
// keyboard, and the layout the user leaves them in, kept per user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

#include "common/kr004p01/viewers.h"
#include "support/fakescreens.h"
#include "support/garden.h"

namespace {

using xbase::Value;

void press(QWidget* w, int key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &up);
}

class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    g.genus(1, "Rosa");
    g.genus(2, "Acer");
    g.add("plants", {{"plantno", Value::number(1)}, {"genus", Value::text("Rosa")}, {"cultivar", Value::text("Albertine")}});
    h.data.use(g.dataDir(), "gendata");
    h.data.use(g.dataDir(), "plants");
    h.vars.set("progspath", g.programDir().string());
    h.vars.set("puusercd", 7);
  }
  QStringList headers(const ui::TableViewer& v) {
    QStringList r;
    const QHeaderView* hv = v.grid()->horizontalHeader();
    for (int i = 0; i < hv->count(); ++i) r << v.model()->headerData(hv->logicalIndex(i), Qt::Horizontal).toString();
    return r;
  }
  testsupport::Garden g;
  testsupport::Harness h;
};

TEST_F(Views, ColumnsByView) {
  auto gen = kr004p01::makeGENviewer(h.ctx, nullptr);
  EXPECT_EQ(gen->objectName(), "kr001gen");
  EXPECT_EQ(headers(*gen), (QStringList{"Genus", "Comname"}));
  EXPECT_EQ(gen->model()->rowCount(), 2);
  EXPECT_EQ(gen->grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
  struct Case {
    double mode;
    const char* name;
    QStringList columns;
  };
  for (const Case& c : {Case{3, "kr001s03", {"Cultivar", "Genus", "Species", "Subspecies", "Colour"}},
                        Case{2, "kr001s02", {"Comname", "Colour", "Genus", "Species", "Cultivar"}},
                        Case{1, "kr001s01", {"Genus", "Species", "Subspecies", "Cultivar", "Colour", "Comname"}},
                        Case{0, "kr001s01", {"Genus", "Species", "Subspecies", "Cultivar", "Colour", "Comname"}}}) {
    auto v = kr004p01::makeViewer(h.ctx, c.mode, nullptr);
    EXPECT_EQ(v->objectName(), c.name);
    EXPECT_EQ(headers(*v), c.columns);
    EXPECT_EQ(v->model()->rowCount(), 1);
  }
}

TEST_F(Views, TheKeyboardReachesEverythingAndEscapeCloses) {
  auto v = kr004p01::makeGENviewer(h.ctx, nullptr);
  v->show();
  QApplication::setActiveWindow(v.get());
  v->grid()->setFocus();
  EXPECT_FALSE(v->grid()->accessibleName().isEmpty());
  EXPECT_EQ(v->closeButton()->accessibleName(), "Close");
  press(v->grid(), Qt::Key_Down);
  EXPECT_EQ(v->grid()->currentIndex().row(), 1);
  press(v->grid(), Qt::Key_Tab);
  EXPECT_TRUE(v->closeButton()->hasFocus());
  EXPECT_TRUE(v->closeButton()->isDefault());
  press(v.get(), Qt::Key_Escape);
  EXPECT_FALSE(v->isVisible());
}

TEST_F(Views, TheLayoutIsKeptPerUserAndView) {
  // The user moves the common name first, widens it and moves the window;
  // Escape closes the view.
  QTimer::singleShot(0, [] {
    auto* v = qobject_cast<ui::TableViewer*>(QApplication::activeModalWidget());
    ASSERT_NE(v, nullptr);
    QHeaderView* hv = v->grid()->horizontalHeader();
    hv->moveSection(1, 0);
    hv->resizeSection(1, 222);
    v->setGeometry(40, 60, 420, 300);
    press(v, Qt::Key_Escape);
  });
  kr004p01::GENviewer(h.ctx);

  auto again = kr004p01::makeGENviewer(h.ctx, nullptr);
  EXPECT_EQ(headers(*again), (QStringList{"Comname", "Genus"}));
  EXPECT_EQ(again->grid()->horizontalHeader()->sectionSize(1), 222);
  EXPECT_EQ(again->geometry(), QRect(40, 60, 420, 300));
  // Another view and another user keep their own.
  EXPECT_EQ(headers(*kr004p01::makeViewer(h.ctx, 2, nullptr)).front(), "Comname");
  h.vars.set("puusercd", 8);
  EXPECT_EQ(headers(*kr004p01::makeGENviewer(h.ctx, nullptr)), (QStringList{"Genus", "Comname"}));
  h.vars.set("puusercd", 7);

  // Stored again, not added again.
  kr004p01::storeLayout(h.ctx, *again);
  xbase::DataSession s;
  EXPECT_EQ(s.use(g.programDir(), "viewprefs").recCount(), 1u);
}

}  // namespace
