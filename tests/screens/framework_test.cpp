// The four screens with the framework's routines behind their hooks: the
// unwind chain KR619S01 -> KR619S02 -> KR619S04 run by the windowing
// system's own modal loops, the help drop on the divisions screen, and the
// genus list's caption in the second language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include "common/krprocs/appcontrol.h"
#include "common/v6common/framework/formregister.h"
#include "common/v6common/framework/screenhooks.h"
#include "screens/kr619s01.h"
#include "screens/kr619s02.h"
#include "screens/kr619s03.h"
#include "screens/kr619s04.h"
#include "screens/kr619startend.h"
#include "start/hostsession.h"
#include "start/opener.h"
#include "support/fakescreens.h"
#include "support/flagpicture.h"
#include "support/garden.h"
#include "ui/controls.h"
#include "ui/dispatcher.h"
#include "ui/scriptedprompter.h"
#include "ui/vars.h"
#include "xbase/datasession.h"

using testsupport::Garden;
using xbase::Value;

namespace {

// The program as main() puts it together, on a scratch garden.
struct Program {
  Garden garden;
  krprocs::ScriptedAppControl app;
  session::Store vars;
  xbase::DataSession data;
  ui::ScriptedPrompter prompter;
  start::Opener opener;
  ui::Dispatcher dispatcher;
  v6common::ScreenHooks hooks;
  ui::Context ctx{vars, data, prompter, opener, dispatcher, hooks};
  std::vector<ui::TrapInput> trapped;

  Program() {
    krprocs::setAppControl(&app);
    dispatcher.setFallback([this](const ui::TrapInput& in) { trapped.push_back(in); });
    start::applyHostVars(vars, start::defaultHostVars(), {garden.dataDir(), garden.programDir(), false});
    opener.setContext(&ctx);
    opener.add("KR619S02", kr619::makeKR619S02);
    opener.add("KR619S03", kr619::makeKR619S03);
    opener.add("KR619S04", kr619::makeKR619S04);
    garden.genus(10, "Rosa");
    garden.node(10, 0, 2, "Shrub roses");
  }
  QStringList registered() const {
    QStringList out;
    for (const auto& e : v6common::readRegister(vars)) out << e.name;
    return out;
  }
};

void rightClick(QWidget* w) {
  QPointF at = QPointF(w->rect().center());
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void wheel(QWidget* w) {
  QPointF at = QPointF(w->rect().center());
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(w, &e);
}

// Runs `inside` once the modal screen `name` is showing.
void whenShowing(const char* name, std::function<void(ui::Form*)> inside) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, name, inside] {
    auto* form = qobject_cast<ui::Form*>(QApplication::activeModalWidget());
    if (!form || form->screenName() != name) return;
    poll->deleteLater();
    poll->stop();
    inside(form);
  });
  poll->start();
}

}  // namespace

TEST(UnwindChain, AGestureOnTheEditDialogsCloseButtonUnwindsTheChain) {
  struct Case {
    const char* gesture;
    bool firstStays;
  };
  for (Case c : {Case{"right-click", false}, Case{"wheel", true}}) {
    Program p;
    kr619::KR619S01 first(p.ctx);
    ASSERT_TRUE(first.start());
    first.show();
    first.activated();
    first.genusList()->setCurrentRow(0);
    QStringList chain;
    whenShowing("KR619S02", [&](ui::Form* divisions) {
      divisions->activated();
      whenShowing("KR619S04", [&](ui::Form* edit) {
        edit->activated();
        chain = p.registered();
        QWidget* close = edit->findChild<ui::CloseButton*>("cmdClose");
        if (std::string(c.gesture) == "wheel") wheel(close);
        else rightClick(close);
      });
      static_cast<kr619::KR619S02*>(divisions)->divsList()->setCurrentRow(0);
      static_cast<kr619::KR619S02*>(divisions)->divsDoubleClick();
    });
    // A watchdog: a chain that does not unwind fails instead of hanging.
    bool stuck = false;
    QTimer::singleShot(20000, [&] {
      stuck = true;
      while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    first.genusDoubleClick();
    ASSERT_FALSE(stuck) << c.gesture;
    EXPECT_EQ(chain, (QStringList{"MAINFORM", "KR619S01", "KR619S02", "KR619S04"})) << c.gesture;
    EXPECT_EQ(first.isVisible(), c.firstStays) << c.gesture;
    EXPECT_FALSE(QApplication::activeModalWidget()) << c.gesture;
    if (c.firstStays) {
      EXPECT_FALSE(ui::vars::flag(p.vars, "goscreen1"));  // the first screen has been reached
      EXPECT_EQ(p.registered(), (QStringList{"MAINFORM", "KR619S01"}));
      first.close();
    }
    EXPECT_TRUE(p.trapped.empty()) << c.gesture;
  }
}

namespace {

// The widget a drop at `pos` of `screen` reaches: the control under it, or
// the nearest of its parents that takes drops, as the windowing system
// delivers it.
QWidget* dropTarget(QWidget* screen, const QPoint& pos) {
  QWidget* w = screen->childAt(pos);
  while (w && w != screen && !w->acceptDrops()) w = w->parentWidget();
  return w && w->acceptDrops() ? w : nullptr;
}

bool dropHelpOn(QWidget* screen, QWidget* over) {
  QPoint pos = over->mapTo(screen, over->rect().center());
  QWidget* target = dropTarget(screen, pos);
  if (!target) return false;
  QMimeData mime;
  mime.setData(ui::kHelpMime, "Command3");
  QPoint at = target->mapFrom(screen, pos);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

}  // namespace

TEST(HelpDrop, TheDivisionListExplainsItselfAndALabelDoesNot) {
  Garden g;
  g.genus(10, "Rosa");
  g.node(10, 0, 2, "Shrub roses");
  testsupport::Harness h;
  start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
  kr619::prepareSession(h.ctx, [&](const ui::TrapInput& in) { h.trapped.push_back(in); });
  h.vars.set("genuscd", 10);
  h.vars.set("genus", "Rosa");
  std::unique_ptr<ui::Form> s(kr619::makeKR619S02(h.ctx, nullptr, {}));
  ASSERT_TRUE(s->start());
  s->resize(700, 560);
  s->show();
  for (const char* label : {"Label1", "Label3"}) {
    EXPECT_FALSE(dropHelpOn(s.get(), s->findChild<QLabel*>(label))) << label;
    EXPECT_TRUE(h.opener.opened.empty()) << label;
    EXPECT_EQ(h.vars.text("callcode"), std::string(10, ' ')) << label;
  }
  EXPECT_TRUE(dropHelpOn(s.get(), s->findChild<QWidget*>("divsindx")));
  ASSERT_EQ(h.opener.names(), QStringList{"KR000S01"});
  EXPECT_EQ(h.vars.text("callcode"), "KR019S0201");
  EXPECT_TRUE(h.opener.opened[0].parentShaded);  // the shade covers the screen meanwhile
  EXPECT_EQ(h.opener.opened[0].parentOffdoing, "XXXX");

  // From the keyboard: F1 on a control that explains itself.
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(s->findChild<QWidget*>("ADDSUB"), &f1);
  ASSERT_EQ(h.opener.names(), (QStringList{"KR000S01", "KR000S01"}));
  EXPECT_EQ(h.vars.text("callcode"), "KR019S0202");
  QApplication::sendEvent(s->findChild<QWidget*>("Label1"), &f1);
  EXPECT_EQ(h.opener.opened.size(), 2u);

  // The help button drags with the no-drop cursor, the bullseye over a target.
  auto* help = s->findChild<ui::HelpButton*>("Command3");
  ASSERT_NE(help, nullptr);
  std::unique_ptr<QDrag> drag(help->makeDrag());
  EXPECT_EQ(drag->mimeData()->data(ui::kHelpMime), "Command3");
  EXPECT_EQ(drag->dragCursor(Qt::IgnoreAction).toImage(), QPixmap(":/ui/nodrop01.png").toImage());
  EXPECT_EQ(drag->dragCursor(Qt::CopyAction).toImage(), QPixmap(":/ui/bullseye.png").toImage());
  EXPECT_FALSE(drag->dragCursor(Qt::IgnoreAction).isNull());
  s->close();
}

TEST(SecondLanguage, TheGenusListsCaptionEndsInTheVersionWordAndNumber) {
  Program p;
  p.vars.set("puVersText", "Fassung");
  p.vars.set("PA_altlang", true);
  p.garden.add("captions",
               {{"formcd", Value::text("KR619S01")},
                {"labelname", Value::text("KR619S01")},
                {"ocaption", Value::text("KR619S01 - Pflanzengliederungen")}},
               true);
  p.garden.add("captions",
               {{"formcd", Value::text("KR619S01")},
                {"dadname", Value::text("KR619S01")},
                {"labelname", Value::text("QUIT")},
                {"ocaption", Value::text("Schließen")}},
               true);
  p.garden.add("flags",
               {{"flagno", Value::number(2)}, {"flagstrpic", Value::binary(testsupport::flagPicture(Qt::yellow))}},
               true);
  kr619::KR619S01 first(p.ctx);
  ASSERT_TRUE(first.start());  // started in the second language
  EXPECT_TRUE(first.altlang());
  EXPECT_EQ(first.windowTitle(), "KR619S01 - Pflanzengliederungen Fassung 3");
  EXPECT_EQ(first.findChild<QPushButton*>("QUIT")->text(), "Schließen");
  EXPECT_EQ(first.flag()->pixmap().toImage().pixelColor(3, 3), QColor(Qt::yellow));
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);  // the flag from the keyboard
  QApplication::sendEvent(first.flag(), &space);
  EXPECT_EQ(first.windowTitle(), "KR619S01 - Plant Divisions, Categories and Groups   Prog.Version:-  3");
  EXPECT_EQ(first.findChild<QPushButton*>("QUIT")->text(), "Close");
  first.flagClick();
  EXPECT_EQ(first.windowTitle(), "KR619S01 - Pflanzengliederungen Fassung 3");
  first.close();
  EXPECT_TRUE(p.trapped.empty());
}
