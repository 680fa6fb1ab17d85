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
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>

#include "common/krprocs/appcontrol.h"
#include "common/v6common/framework/formlist.h"
#include "common/v6common/framework/formposn.h"
#include "common/v6common/framework/formregister.h"
#include "common/v6common/framework/screenhooks.h"
#include "common/v6common/framework/windowplace.h"
#include "data/demo/demo.h"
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
#include "support/tempdir.h"
#include "ui/controls.h"
#include "ui/dispatcher.h"
#include "ui/fit.h"
#include "ui/scriptedprompter.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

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

namespace {

// The (name, action) rows of the open-forms trace, separators left out.
std::vector<std::pair<std::string, std::string>> traced(const Program& p) {
  std::vector<std::pair<std::string, std::string>> out;
  xbase::DataSession s;
  xbase::WorkArea& wa = s.use(p.garden.programDir(), "wfformlist");
  for (wa.goTop(); !wa.eof(); wa.skip()) {
    std::string name(xbase::trimRight(wa.get("formname").str()));
    if (!name.empty()) out.emplace_back(name, std::string(xbase::trimRight(wa.get("actionflag").str())));
  }
  return out;
}

}  // namespace

TEST(Activation, TheGenusListActivatedLateUnderTheDivisionsScreenLeavesItOpen) {
  Program p;
  p.vars.set("putraceformlogs", true);
  kr619::KR619S01 first(p.ctx);
  ASSERT_TRUE(first.start());
  first.show();
  first.activated();
  first.genusList()->setCurrentRow(0);
  QStringList whileOpen;
  bool stayed = false;
  size_t tracedBeforeClose = 0;
  whenShowing("KR619S02", [&](ui::Form* divisions) {
    divisions->activated();
    // The window system activates the genus list late, as it does without
    // a window manager.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&first, &activate);
    QApplication::processEvents();
    stayed = divisions->isVisible() && QApplication::activeModalWidget() == divisions;
    whileOpen = p.registered();
    tracedBeforeClose = traced(p).size();
    divisions->close();
  });
  QTimer::singleShot(20000, [] {
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  first.genusDoubleClick();
  EXPECT_TRUE(stayed);
  EXPECT_EQ(whileOpen, (QStringList{"MAINFORM", "KR619S01", "KR619S02"}));
  // Back on the genus list: one activation, however many the window
  // system sends.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&first, &activate);
  auto rows = traced(p);
  ASSERT_GE(rows.size(), tracedBeforeClose);
  std::vector<std::pair<std::string, std::string>> after(rows.begin() + static_cast<std::ptrdiff_t>(tracedBeforeClose),
                                                          rows.end());
  using Row = std::pair<std::string, std::string>;
  EXPECT_EQ(after, (std::vector<Row>{{"KR619S02", "Rele"}, {"MAINFORM", "Undo"}, {"KR619S01", "Undo"}}));
  EXPECT_EQ(p.registered(), (QStringList{"MAINFORM", "KR619S01"}));
  first.close();
  EXPECT_TRUE(p.trapped.empty());
}

TEST(UnwindChain, UnsavedTypingIsAskedAboutOnceAndNoStopsTheChainThere) {
  for (auto [gesture, answer] : {std::pair{"wheel", ui::Answer::No}, std::pair{"wheel", ui::Answer::Yes},
                                 std::pair{"right-click", ui::Answer::No}, std::pair{"right-click", ui::Answer::Yes}}) {
    bool yes = answer == ui::Answer::Yes;
    const bool leaves = std::string(gesture) == "right-click";
    SCOPED_TRACE(std::string(gesture) + (yes ? " Yes" : " No"));
    Program p;
    p.garden.node(10, 2, 3, "Rugosa");
    kr619::KR619S01 first(p.ctx);
    ASSERT_TRUE(first.start());
    first.show();
    first.activated();
    first.genusList()->setCurrentRow(0);
    bool editStayed = false, divisionsStayed = false;
    whenShowing("KR619S02", [&](ui::Form* divisions) {
      divisions->activated();
      whenShowing("KR619S04", [&](ui::Form* edit) {
        edit->activated();
        auto* desc = edit->findChild<QLineEdit*>("DivDesc");
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "x");
        QApplication::sendEvent(desc, &key);
        p.prompter.script(answer);
        QWidget* close = edit->findChild<ui::CloseButton*>("cmdClose");
        if (leaves) rightClick(close);
        else wheel(close);
        editStayed = edit->isVisible();
        if (editStayed) {
          // The user keeps the typing and later closes the dialog himself.
          p.prompter.script(ui::Answer::Yes);
          edit->findChild<ui::CloseButton*>("cmdClose")->click();
        }
      });
      static_cast<kr619::KR619S02*>(divisions)->divsList()->setCurrentRow(0);
      static_cast<kr619::KR619S02*>(divisions)->divsDoubleClick();
      divisionsStayed = divisions->isVisible();
      if (divisionsStayed) divisions->close();
    });
    QTimer::singleShot(20000, [] {
      while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    first.genusDoubleClick();
    EXPECT_EQ(editStayed, !yes);
    EXPECT_EQ(divisionsStayed, !yes);  // the chain stopped where the user said No
    // Leaving the program, agreed to, closes the genus list too.
    EXPECT_EQ(first.isVisible(), !(leaves && yes));
    EXPECT_FALSE(ui::vars::flag(p.vars, "goscreen1"));
    EXPECT_FALSE(ui::vars::flag(p.vars, "getoutprog"));
    // One question for the gesture (and, after No, one for the close click).
    auto boxes = p.prompter.boxes();
    ASSERT_EQ(boxes.size(), yes ? 1u : 2u);
    EXPECT_EQ(boxes[0].lines.last(), "Do you wish to continue (changes will not be saved)");
    if (first.isVisible()) first.close();
    EXPECT_TRUE(p.trapped.empty());
  }
}

TEST(Register, TypingInTheEditDialogIsAskedAboutBeforeTheRegisterClosesItAndNoKeepsIt) {
  Program p;
  kr619::KR619S01 first(p.ctx);
  ASSERT_TRUE(first.start());
  first.show();
  first.activated();
  first.genusList()->setCurrentRow(0);
  auto pending = [&] {
    for (const auto& e : v6common::readRegister(p.vars))
      if (e.name == "KR619S04") return e.pending;
    return false;
  };
  auto key = [](QWidget* box, Qt::Key k, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(box, &e);
  };
  std::vector<bool> marks;
  bool keptAfterNo = false, closedAfterYes = false;
  QStringList afterYes;
  whenShowing("KR619S02", [&](ui::Form* divisions) {
    divisions->activated();
    whenShowing("KR619S04", [&](ui::Form* form) {
      auto* edit = static_cast<kr619::KR619S04*>(form);
      edit->activated();
      marks.push_back(pending());  // opened: nothing to ask about
      edit->divDesc()->end(false);  // after the description, which opens selected
      key(edit->divDesc(), Qt::Key_unknown, "x");
      marks.push_back(pending());
      key(edit->divDesc(), Qt::Key_Backspace);  // back to what it opened with
      marks.push_back(pending());
      edit->abrdesc()->selectAll();  // the group code, blank so far
      key(edit->abrdesc(), Qt::Key_unknown, "G");
      marks.push_back(pending());
      // The register prunes back to the divisions screen (as a late
      // activation or a program started from the menu would).
      p.prompter.script(ui::Answer::No);
      v6common::undoformlist(p.ctx, "KR619S02");
      keptAfterNo = edit->isVisible() && p.registered().contains("KR619S04") && pending();
      edit->saveClick();
      marks.push_back(pending());  // saved
      key(edit->divDesc(), Qt::Key_unknown, "y");
      marks.push_back(pending());
      p.prompter.script(ui::Answer::Yes);
      v6common::undoformlist(p.ctx, "KR619S02");
      closedAfterYes = !edit->isVisible();
      afterYes = p.registered();
    });
    static_cast<kr619::KR619S02*>(divisions)->divsList()->setCurrentRow(0);
    static_cast<kr619::KR619S02*>(divisions)->divsDoubleClick();
    divisions->close();
  });
  QTimer::singleShot(20000, [] {
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  first.genusDoubleClick();
  EXPECT_EQ(marks, (std::vector<bool>{false, true, false, true, false, true}));
  EXPECT_TRUE(keptAfterNo);
  EXPECT_TRUE(closedAfterYes);
  EXPECT_EQ(afterYes, (QStringList{"MAINFORM", "KR619S01", "KR619S02"}));
  // One question each time, the register's; none from the dialog itself,
  // and none when the divisions screen came back.
  QStringList asked;
  for (const auto& b : p.prompter.boxes()) asked << b.lines.join(" ");
  EXPECT_EQ(asked, (QStringList{"Discard changes?", "Discard changes?"}));
  first.close();
  EXPECT_TRUE(p.trapped.empty());
}

TEST(SecondLanguage, AFlagWithoutAPictureNamesTheLanguageAndSwitchesBack) {
  enum class Flags { NoTable, NoSuchFlag, Damaged };
  for (Flags f : {Flags::NoTable, Flags::NoSuchFlag, Flags::Damaged}) {
    SCOPED_TRACE(static_cast<int>(f));
    Program p;
    p.vars.set("PA_altlang", true);
    p.vars.set("oflag", 7);
    p.vars.set("olangname", "Deutsch");
    p.garden.add("captions",
                 {{"formcd", Value::text("KR619S01")},
                  {"dadname", Value::text("KR619S01")},
                  {"labelname", Value::text("QUIT")},
                  {"ocaption", Value::text("Schließen")}},
                 true);
    std::filesystem::path flags = p.garden.programDir() / "flags.dbf";
    if (f == Flags::NoSuchFlag)
      p.garden.add("flags",
                   {{"flagno", Value::number(1)}, {"flagstrpic", Value::binary(testsupport::flagPicture(Qt::blue))}},
                   true);
    if (f == Flags::NoTable) std::filesystem::remove(flags);
    if (f == Flags::Damaged) std::filesystem::resize_file(flags, 100);
    kr619::KR619S01 first(p.ctx);
    ASSERT_TRUE(first.start());
    first.show();
    EXPECT_TRUE(first.altlang());
    EXPECT_EQ(first.findChild<QPushButton*>("QUIT")->text(), "Schließen");
    ASSERT_TRUE(first.flag()->isVisible());
    EXPECT_EQ(first.flag()->text(), "Deutsch");
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(first.flag(), &space);
    EXPECT_FALSE(first.altlang());
    EXPECT_EQ(first.findChild<QPushButton*>("QUIT")->text(), "Close");
    if (f == Flags::NoSuchFlag) {
      EXPECT_EQ(first.flag()->text(), "");  // the main language's picture
      EXPECT_EQ(first.flag()->pixmap().toImage().pixelColor(3, 3), QColor(Qt::blue));
    } else {
      EXPECT_EQ(first.flag()->text(), "English");
    }
    first.close();
    EXPECT_TRUE(p.trapped.empty());
  }
}

namespace {

// One run of the program on the demo in `dir`, with the host's defaults
// changed by `adjust`: the genus list started, genus Clematis chosen.
struct DemoRun {
  krprocs::ScriptedAppControl app;
  testsupport::Harness h;
  v6common::ScreenHooks hooks;
  ui::Context ctx{h.vars, h.data, h.prompter, h.opener, h.dispatcher, hooks};
  std::unique_ptr<kr619::KR619S01> first;
  DemoRun(const std::filesystem::path& dir, const std::function<void(session::Store&)>& adjust) {
    krprocs::setAppControl(&app);
    start::applyHostVars(h.vars, start::defaultHostVars(), {dir / "data", dir / "program", false});
    adjust(h.vars);
    first = std::make_unique<kr619::KR619S01>(ctx);
    first->start();
    h.vars.set("genuscd", 2.0);
    h.vars.set("genus", "Clematis");
  }
  std::unique_ptr<ui::Form> adding(bool started = true) {
    std::unique_ptr<ui::Form> s(kr619::makeKR619S03(ctx, nullptr, {QString("TOP"), 0.0, QString()}));
    if (started) s->start();
    return s;
  }
  // KR619S03 in the user's fonts and the second language, not yet fitted
  // to any desktop.
  std::unique_ptr<ui::Form> addingUnfitted() {
    std::unique_ptr<ui::Form> s = adding(false);
    hooks.rescale(*s);
    s->flagClick();
    return s;
  }
};

void german(session::Store& v) { v.set("PA_altlang", true); }

}  // namespace

TEST(Place, AScreenOpensWhereItWasLeftWhateverLanguageAndFontItShows) {
  testsupport::TempDir dir("place");
  data::installDemo(dir.path(), data::DemoInstallMode::Fresh);
  QPoint origin = v6common::currentDesktop().origin();
  // Left by the user at 207 down and 97 across, smaller than any language
  // and font lets it be.
  {
    DemoRun run(dir.path(), [](session::Store&) {});
    v6common::storeFormposn(run.h.data, dir.path() / "program", 1, "KR619S03", {207, 97, 200, 120}, std::nullopt);
  }
  struct Case {
    const char* what;
    std::function<void(session::Store&)> adjust;
  };
  for (const Case& c : {Case{"English", [](session::Store&) {}}, Case{"German", german},
                        Case{"14 points", [](session::Store& v) { v.set("pufontsize", 14); }},
                        Case{"German at 14 points bold", [](session::Store& v) {
                               german(v);
                               v.set("pufontsize", 14);
                               v.set("pufontbold", true);
                             }},
                        Case{"English again", [](session::Store&) {}}}) {
    SCOPED_TRACE(c.what);
    DemoRun run(dir.path(), c.adjust);
    std::unique_ptr<ui::Form> s = run.adding();
    QSize laidOut = s->size();
    s->show();
    // Nothing had to grow it once it was placed: its size and place were
    // applied when its layout's minimum was known.
    EXPECT_EQ(s->size(), laidOut);
    // Where it was left; pushed in from the monitor's edge only while it is
    // too large to show whole there.
    const QPoint left = origin + QPoint(97, 207);
    const QSize frame = s->size() + QSize(0, v6common::titleBarHeight());
    const QRect area = ui::areaAt(left);
    if (area.contains(QRect(left, frame))) {
      EXPECT_EQ(s->pos(), left);
    } else {
      EXPECT_TRUE(area.contains(QRect(s->pos(), frame)));
      EXPECT_LT(s->pos().x(), left.x());
    }
    s->close();
    auto stored = v6common::readFormposn(run.h.data, dir.path() / "program", 1, "KR619S03");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->place.t, 207);
    EXPECT_EQ(stored->place.l, 97);
    run.first->close();
    EXPECT_TRUE(run.h.trapped.empty());
  }
}

TEST(Desktop, A22PointGermanScreenFitsA1600PixelDesktopAndScrollsOnASmallerOne) {
  testsupport::TempDir dir("desktop");
  data::installDemo(dir.path(), data::DemoInstallMode::Fresh);
  DemoRun run(dir.path(), [](session::Store& v) {
    german(v);
    v.set("pufontsize", 22);
    v.set("pufontbold", true);
  });
  const int title = v6common::titleBarHeight();
  {
    std::unique_ptr<ui::Form> s = run.addingUnfitted();
    ASSERT_EQ(s->findChild<QPushButton*>("ADD")->text(), "Hinzufügen");
    ASSERT_GT(s->layout()->totalMinimumSize().width(), 1600);  // as laid out it would not fit
    const QSize room(1600, 1000 - title);
    EXPECT_EQ(ui::fitInto(*s, room), ui::Fit::Wrapped);
    s->layout()->setGeometry(s->rect());  // laid out at that size, as showing it would
    EXPECT_LE(s->width(), room.width());
    EXPECT_LE(s->height(), room.height());
    for (const char* name : {"cmdClose", "FLAG", "ADD", "DivDesc", "lblabrdesc"}) {
      auto* w = s->findChild<QWidget*>(name);
      ASSERT_TRUE(w) << name;
      QRect at(w->mapTo(s.get(), QPoint()), w->size());
      EXPECT_TRUE(s->rect().contains(at)) << name << " at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                          << at.height() << " in " << s->width() << "x" << s->height();
    }
    s->close();
  }
  {
    // Too small a desktop for wrapping alone: the controls scroll, and stay
    // the screen's own (the language still switches back).
    std::unique_ptr<ui::Form> s = run.addingUnfitted();
    EXPECT_EQ(ui::fitInto(*s, QSize(500, 300)), ui::Fit::Scrolled);
    EXPECT_LE(s->width(), 500);
    EXPECT_LE(s->height(), 300);
    ASSERT_TRUE(ui::scrolledContents(s.get()));
    auto* add = s->findChild<QPushButton*>("ADD");
    EXPECT_EQ(add->text(), "Hinzufügen");
    s->flagClick();
    EXPECT_EQ(add->text(), "Add");
    EXPECT_EQ(add->font().pointSize(), 22);
    s->close();
  }
  // Shown on this desktop, whatever its size, it opens within it.
  std::unique_ptr<ui::Form> s = run.adding();
  s->show();
  QSize room = ui::roomAt(s->pos());
  EXPECT_LE(s->width(), room.width());
  EXPECT_LE(s->height(), room.height());
  s->close();
  run.first->close();
  EXPECT_TRUE(run.h.trapped.empty());
}
