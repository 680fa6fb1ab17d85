/*
 * Checks how screens start, switch language, cover themselves under a child, close and answer
 * keys, and how errors in their handlers reach the trap. A test makes a Harness, sets the session
 * variables the screen will read, constructs one of the two small forms defined here and drives it
 * by direct calls, sent events or key presses. What the form asked of its surroundings is then
 * read back from the harness: hook calls in order, screens opened, errors trapped. Callbacks in
 * the opener's onOpen run while openChild() is still on the stack, which is how a test looks at a
 * parent with its child open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/fakescreens.h"
#include "support/keys.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/vars.h"
#include "xbase/error.h"

using testsupport::Harness;

namespace {

// Carries the common controls plus one list with a help code, so that the tests need no real
// screen. It counts its destructions instead of flagging them, which shows a close that ran twice.
class TestForm : public ui::Form {
 public:
  TestForm(ui::Context& ctx, const QString& name, bool first = false, ui::CloseGestures g = {}) : ui::Form(ctx, name) {
    setFirstScreen(first);
    setCloseGestures(g);
    makeShade();
    makeTutorialButton();
    makeFlag();
    makeHelpButton("Command3");
    makeCloseButton("cmdClose", "Close");
    list = new QListWidget(this);
    list->setObjectName("divsindx");
    addHelpTarget(list, "KR019S0201");
    resize(400, 300);
  }
  QListWidget* list;
  int closes = 0;

 protected:
  void onDestroy() override { ++closes; }
};

}  // namespace

TEST(Form, InitRunsTheCommonStepsInOrder) {
  Harness h;
  h.vars.set("tutison", false);
  h.vars.set("puShowflag", true);
  h.vars.set("eflag", 1);
  h.vars.set("oflag", 2);
  // Asks for the second language, so start() has to end on flag 2 and captions "o".
  h.vars.set("PA_altlang", true);
  TestForm f(h.ctx, "KR619S02");
  ASSERT_TRUE(f.start());
  EXPECT_FALSE(f.tutorialButton()->isVisibleTo(&f));
  EXPECT_FALSE(f.shade()->isVisibleTo(&f));
  EXPECT_TRUE(f.flag()->isVisibleTo(&f));
  EXPECT_TRUE(f.altlang());  // started in the second language through the flag click
  // The whole list is compared, so a missing, extra or swapped step fails; the checks below skip
  // these four calls with mid(4) and the first six with mid(6).
  EXPECT_EQ(h.hooks.calls, (QStringList{"rescale KR619S02", "resizform KR619S02 I", "showflag KR619S02 2",
                                        "getcaptions KR619S02 o"}));
  f.flagClick();
  EXPECT_FALSE(f.altlang());
  EXPECT_EQ(h.hooks.calls.mid(4), (QStringList{"showflag KR619S02 1", "getcaptions KR619S02 e"}));

  // First activation registers the screen; later ones prune the register.
  f.activated();
  EXPECT_TRUE(f.formlogged());
  f.activated();
  // The first activated() gives the add, the second the undo.
  EXPECT_EQ(h.hooks.calls.mid(6), (QStringList{"addtoformlist KR619S02", "undoformlist KR619S02"}));
  f.close();
  EXPECT_EQ(h.hooks.calls.last(), "resizform KR619S02 C");
  EXPECT_EQ(f.closes, 1);
}

TEST(Form, FlagHiddenWithoutBothFlagNumbers) {
  Harness h;
  h.vars.set("tutison", true);
  h.vars.set("puShowflag", true);
  h.vars.set("eflag", 1);
  // One number of 0 is enough to hide the flag. Without it there is no switch of language either,
  // although PA_altlang is set, so the captions are never fetched.
  h.vars.set("oflag", 0);
  h.vars.set("PA_altlang", true);
  TestForm f(h.ctx, "KR619S03");
  ASSERT_TRUE(f.start());
  EXPECT_TRUE(f.tutorialButton()->isVisibleTo(&f));
  EXPECT_FALSE(f.flag()->isVisibleTo(&f));
  EXPECT_FALSE(h.hooks.calls.join(",").contains("getcaptions"));  // designed captions kept
}

TEST(Form, AFlagWithoutAPictureNamesItsLanguageAndStillSwitches) {
  // No picture for either flag, or one for the main language only: the
  // flag must never go on showing the language the screen has left.
  struct MainOnly : ui::FormHooks {
    void showflag(ui::Form& f, int n) override {
      if (n != 1) return;  // leaves the flag as it is, as a missing record does
      QPixmap picture(32, 20);
      picture.fill(Qt::darkBlue);
      f.flag()->setPixmap(picture);
    }
  };
  // Each pass starts in the second language, goes to the main one and comes back, so the flag is
  // tested both when it gains a picture and when it must lose one.
  for (bool mainPicture : {false, true}) {
    SCOPED_TRACE(mainPicture ? "main flag has a picture" : "no pictures");
    Harness h;
    h.vars.set("puShowflag", true);
    h.vars.set("eflag", 1);
    h.vars.set("oflag", 7);
    h.vars.set("olangname", "Deutsch");
    ui::FormHooks nothingShown;
    MainOnly mainOnly;
    // Built by hand because the harness's own context has its recording hooks; everything else is
    // shared with the harness.
    ui::Context ctx{h.vars, h.data, h.prompter, h.opener, h.dispatcher,
                    mainPicture ? static_cast<ui::FormHooks&>(mainOnly) : nothingShown};
    h.vars.set("PA_altlang", true);  // started in the second language
    TestForm f(ctx, "KR619S02");
    ASSERT_TRUE(f.start());
    f.show();
    ASSERT_TRUE(f.flag()->isVisible());
    EXPECT_TRUE(f.altlang());
    EXPECT_TRUE(f.flag()->pixmap().isNull());
    // Flag 7 has a picture in neither pass, so the name from olangname stands in for it.
    EXPECT_EQ(f.flag()->text(), "Deutsch");
    EXPECT_GE(f.flag()->width(), f.flag()->sizeHint().width());  // the name shows whole
    testsupport::pressIn(f.flag(), Qt::Key_Space);  // the way back
    EXPECT_FALSE(f.altlang());
    // With a picture the name must go, or both would compete for the label; without one, flag 1 is
    // named "English".
    EXPECT_EQ(f.flag()->text(), mainPicture ? "" : "English");
    EXPECT_EQ(f.flag()->pixmap().isNull(), !mainPicture);
    f.flagClick();
    EXPECT_EQ(f.flag()->text(), "Deutsch");
    // In the second pass showflag() returns for flag 7 without touching the label, so the form
    // itself has to drop the dark blue picture of flag 1.
    EXPECT_TRUE(f.flag()->pixmap().isNull());
    EXPECT_TRUE(f.helpButton()->isVisible());
  }
}

TEST(Form, WindowShadeOnlyWhenTheSessionAsksForIt) {
  for (int setting : {-1, 0, 1}) {  // undefined, false, true
    Harness h;
    // For -1 the variable is never created, and the form must treat that as false.
    if (setting >= 0) h.vars.set("windowshade", setting == 1);
    TestForm f(h.ctx, "KR619S02");
    ASSERT_TRUE(f.start());
    f.show();
    f.activated();
    f.openChild("KR619S03");
    ASSERT_EQ(h.opener.opened.size(), 1u);
    // Recorded at the moment of opening; by now the child has returned and the shade is hidden
    // again.
    EXPECT_EQ(h.opener.opened[0].parentShaded, setting == 1) << setting;
    EXPECT_EQ(h.opener.opened[0].parentOffdoing, "XXXX");
    // Back from the child: shade gone, offdoing cleared.
    EXPECT_FALSE(f.shade()->isVisible());
    EXPECT_TRUE(f.offdoing().isEmpty());
    if (setting == 1) {
      f.shadeClick(true);
      EXPECT_TRUE(f.shade()->isVisible());
      EXPECT_EQ(f.shade()->size(), f.size());
      emit f.shade()->clickedByUser();  // a click by the user hides it
      EXPECT_FALSE(f.shade()->isVisible());
      // A hidden shade shrinks to 10 by 10, so its size tells as well as its visibility whether it
      // covers the form.
      EXPECT_EQ(f.shade()->size(), QSize(10, 10));
    }
  }
}

TEST(Form, AnActivationUnderAModalChildNeverUnwindsItAndAReturnActivatesOnce) {
  Harness h;
  TestForm parent(h.ctx, "KR619S02");
  ASSERT_TRUE(parent.start());
  parent.show();
  parent.activated();  // registered
  // An activation after the registering one leaves exactly one undoformlist call, so this count is
  // the number of activations that took effect.
  auto undos = [&] { return h.hooks.calls.count("undoformlist KR619S02"); };
  // Sent straight to the form, so each event is handled before the next line and does not depend
  // on a real window system.
  auto windowSystem = [&](QEvent::Type type) {
    QEvent e(type);
    QApplication::sendEvent(&parent, &e);
  };
  h.opener.onOpen["KR619S04"] = [&](ui::Form*) {
    EXPECT_TRUE(parent.underModalChild());
    // The window system activates the parent late, with the child open.
    windowSystem(QEvent::WindowActivate);
    // Had the activation been obeyed here, the register would have been pruned while the child was
    // still open.
    EXPECT_EQ(undos(), 0);
    EXPECT_EQ(parent.offdoing(), "XXXX");  // still covered
  };
  parent.openChild("KR619S04");
  EXPECT_FALSE(parent.underModalChild());
  EXPECT_EQ(undos(), 1);  // the return activates it
  EXPECT_TRUE(parent.offdoing().isEmpty());
  windowSystem(QEvent::WindowActivate);  // and the window system says so again
  // The return has already activated the parent, so a second notice without a deactivation between
  // them must not count again: the total stays 1.
  EXPECT_EQ(undos(), 1);
  // Left for another window and come back to: a new activation.
  windowSystem(QEvent::WindowDeactivate);
  windowSystem(QEvent::WindowActivate);
  EXPECT_EQ(undos(), 2);
  // Activated by the window system before the child's return is handled.
  h.opener.onOpen["KR619S04"] = [&](ui::Form*) {};
  parent.openChild("KR619S04");
  // No window event came during this child, yet its return counts, taking the total from 2 to 3.
  EXPECT_EQ(undos(), 3);
  // A modal screen shown above it that it did not open itself.
  TestForm other(h.ctx, "KR619S03");
  ASSERT_TRUE(other.start());
  other.setModal(true);
  other.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &other);
  // The deactivation makes the parent ready for a new activation, so only the modal screen above
  // it can be what keeps the count at 3.
  windowSystem(QEvent::WindowDeactivate);
  parent.activated();
  EXPECT_EQ(undos(), 3);
  other.close();
}

TEST(Form, TheShadeStaysWhileAModalChildIsOpenWhateverTheWindowSystemSendsAndGoesWithIt) {
  // Without a window manager the activations of a screen come late and in
  // any order: after its last child closed, while its next one is open.
  using Events = std::vector<QEvent::Type>;
  // Each order is played three times: inside the first child, after its return, and inside the
  // second child.
  const std::vector<Events> orders{{QEvent::WindowActivate},
                                   {QEvent::WindowDeactivate, QEvent::WindowActivate},
                                   {QEvent::WindowActivate, QEvent::WindowDeactivate},
                                   {QEvent::WindowActivate, QEvent::WindowDeactivate, QEvent::WindowActivate}};
  for (size_t order = 0; order < orders.size(); ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    Harness h;
    h.vars.set("windowshade", true);
    TestForm parent(h.ctx, "KR619S02");
    ASSERT_TRUE(parent.start());
    parent.show();
    parent.activated();
    auto send = [&](QEvent::Type type) {
      QEvent e(type);
      QApplication::sendEvent(&parent, &e);
    };
    // Counts the openings in which the shade was still visible and as large as the form after the
    // events, a direct activated() and a click; two children should give 2.
    int covered = 0;
    h.opener.onOpen["KR619S03"] = [&](ui::Form*) {
      for (QEvent::Type t : orders[order]) send(t);
      parent.activated();
      emit parent.shade()->clickedByUser();  // a click that reaches it
      if (parent.shade()->isVisible() && parent.shade()->size() == parent.size()) ++covered;
    };
    // One child, then the next: the late activation of the first one's
    // return comes while the second is open.
    parent.openChild("KR619S03");
    EXPECT_FALSE(parent.shade()->isVisible());
    for (QEvent::Type t : orders[order]) send(t);
    parent.openChild("KR619S03");
    EXPECT_EQ(covered, 2);
    EXPECT_FALSE(parent.shade()->isVisible());  // gone with the child
    // Out of a child, the user's click uncovers it as before.
    parent.shadeClick(true);
    emit parent.shade()->clickedByUser();
    EXPECT_FALSE(parent.shade()->isVisible());
  }
}

// Each gesture on the third screen's close button is judged by which of the screens below it are
// still visible once the calls have unwound.
TEST(Form, CloseGesturesUnwindTheChain) {
  // Chain first -> second -> third; a gesture on the third's close button.
  struct Case {
    const char* gesture;
    bool secondOpen, firstOpen, goscreen1After;
  };
  // A click closes the third screen alone, a right click closes all three, and the wheel closes
  // the second too but stops at the first. In no case may goscreen1 remain set, or a later return
  // would find it.
  for (Case c : {Case{"click", true, true, false}, Case{"right", false, false, false},
                 Case{"wheel", false, true, false}}) {
    Harness h;
    TestForm first(h.ctx, "KR619S01", true, {false, false, true, false});
    TestForm second(h.ctx, "KR619S02");
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    first.show();
    second.show();
    // The third screen lives inside the callback, so the gesture happens while both openChild()
    // calls are waiting; the second and first screens can react only as those calls return.
    h.opener.onOpen["THIRD"] = [&](ui::Form*) {
      TestForm third(h.ctx, "KR619S04");
      third.start();
      third.show();
      std::string g = c.gesture;
      if (g == "click") third.closeClick();
      if (g == "right") third.closeRightClick();
      if (g == "wheel") third.closeWheel();
      EXPECT_FALSE(third.isVisible()) << g;
    };
    h.opener.onOpen["SECOND"] = [&](ui::Form*) { second.openChild("THIRD"); };
    // Runs the whole chain: it returns only after the third screen has been closed and the second
    // has dealt with that.
    first.openChild("SECOND");
    EXPECT_EQ(second.isVisible(), c.secondOpen) << c.gesture;
    EXPECT_EQ(first.isVisible(), c.firstOpen) << c.gesture;
    EXPECT_EQ(ui::vars::flag(h.vars, "goscreen1"), c.goscreen1After) << c.gesture;
  }
}

TEST(Form, FirstScreenCloseButtonHasNoWheelAndRightClickOnlyCloses) {
  Harness h;
  TestForm first(h.ctx, "KR619S01", true, {false, false, true, false});
  ASSERT_TRUE(first.start());
  first.show();
  first.closeWheel();
  EXPECT_TRUE(first.isVisible());
  // Tests existence, not value: the wheel must not even create the variable.
  EXPECT_FALSE(h.vars.exists("goscreen1"));
  first.closeRightClick();
  EXPECT_FALSE(first.isVisible());
  // Likewise a right click here closes the form without leaving a request in the session.
  EXPECT_FALSE(h.vars.exists("getoutprog"));
}

TEST(Form, HelpDropOpensTheHelpWindowWithTheControlsCode) {
  Harness h;
  TestForm f(h.ctx, "KR619S02");
  ASSERT_TRUE(f.start());
  f.show();
  // Sends the drop even when the enter was refused, which Qt itself would not do, so the target
  // must reject both on its own. The result tells whether the enter was accepted.
  auto drop = [&](QWidget* target, const QByteArray& source) {
    QMimeData mime;
    mime.setData(ui::kHelpMime, source);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropEv(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEv);
    return enter.isAccepted();
  };
  EXPECT_FALSE(drop(f.closeButton(), "Command3"));  // not a help target
  EXPECT_TRUE(h.opener.opened.empty());
  // The dragged data names the help button, Command3, but the code stored in callcode is the one
  // given for the list under the pointer.
  EXPECT_TRUE(drop(f.list, "Command3"));
  ASSERT_EQ(h.opener.names(), QStringList{"KR000S01"});
  EXPECT_EQ(h.vars.text("callcode"), "KR019S0201");
}

TEST(Dispatcher, AnEscapedErrorReachesTheTrapWithItsStep) {
  Harness h;
  std::vector<ui::TrapInput> got;
  h.vars.set("progname", "KR619");
  // The second function supplies the program name reported in TrapInput::program.
  h.dispatcher.install([&](const ui::TrapInput& in) { got.push_back(in); },
                       [&] { return QString::fromStdString(h.vars.text("progname")); });
  bool carriedOn = false;
  bool ok = h.dispatcher.run("KR619S01.GENSindx.DblClick", [&] {
    // Names the statement that the trap will report if something later in this handler throws.
    UI_STEP("SEEK genstru");
    throw xbase::Error(xbase::kAccessDenied, "cannot open file", "/x/genstru.dbf");
    // Stays unreached: run() catches the error outside the handler and returns false, and the
    // handler is not resumed.
    carriedOn = true;
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(carriedOn);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].program, "KR619");
  EXPECT_EQ(got[0].errnum, 1705);
  EXPECT_EQ(got[0].statement, "SEEK genstru");
  EXPECT_GT(got[0].line, 0);
  EXPECT_EQ(got[0].routine, "KR619S01.GENSindx.DblClick");
  EXPECT_TRUE(got[0].message.contains("genstru.dbf"));
  // A trap that itself fails falls back instead of recursing.
  h.dispatcher.install([&](const ui::TrapInput&) { throw std::runtime_error("trap failed"); });
  h.dispatcher.run("x", [] { throw std::runtime_error("boom"); });
  // The fallback receives the original "boom", not the trap's own failure, so the first cause is
  // not lost.
  ASSERT_EQ(h.trapped.size(), 1u);
  EXPECT_EQ(h.trapped[0].message, "boom");
}

TEST(Dispatcher, StepsFollowOneAnotherAndAHandlerStartsWithoutItsCallersStep) {
  Harness h;
  std::vector<ui::TrapInput> got;
  h.dispatcher.install([&](const ui::TrapInput& in) { got.push_back(in); });
  // The inner run() traps its own error and returns, so the outer handler goes on to throw a
  // second one. The inner report has an empty statement although the caller was at a step, and the
  // outer one has its latest step back, not "GO genstru".
  h.dispatcher.run("KR619S02.divsindx.DblClick", [&] {
    UI_STEP("GO genstru");
    UI_STEP("RECALL specdata");
    h.dispatcher.run("KR619S04.Init", [] { throw std::runtime_error("in the child"); });
    throw xbase::Error(xbase::kFileInUse, "in use");
  });
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].statement, "");
  EXPECT_EQ(got[0].routine, "KR619S04.Init");
  EXPECT_EQ(got[1].statement, "RECALL specdata");
}

namespace {

// A dialog that asks before it closes, with boxes, a button, a list and a
// count of what its handlers did.
class AskingForm : public ui::Form {
 public:
  explicit AskingForm(ui::Context& ctx, bool first = false) : ui::Form(ctx, first ? "KR619S01" : "KR619S04") {
    setFirstScreen(first);
    auto* layout = new QVBoxLayout(this);
    // Qt's Tab order follows creation, so it runs box, other, own, list, save; the Enter test
    // depends on the first three. The casts give the braced list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(box = new QLineEdit(this)), static_cast<QWidget*>(other = new QLineEdit(this)),
                       static_cast<QWidget*>(own = new QLineEdit(this)), static_cast<QWidget*>(list = new QListWidget(this)),
                       static_cast<QWidget*>(save = new QPushButton("Save", this))})
      layout->addWidget(w);
    box->setObjectName("DivDesc");
    list->addItems({"a", "b"});
    addHelpTarget(list, "KR019S0201");
    addFootRow(layout, {});
    // The form's own name is put before this one, so an error here is reported as
    // KR619S04.CHANGE.Click.
    connectHandler(save, &QPushButton::clicked, "CHANGE.Click", &AskingForm::saveClick);
    connectHandler(box, &QLineEdit::textEdited, "DivDesc.InteractiveChange", [this] { ++typed; });
    connectHandler(ui::ControlEvents::of(box), &ui::ControlEvents::left, "DivDesc.LostFocus", [this] { ++left; });
    // Having a handler for Enter is what sets this box apart: Enter runs it and leaves the focus
    // where it is.
    connectHandler(ui::ControlEvents::of(own), &ui::ControlEvents::enterPressed, "own.KeyPress", [this] { ++ownEnter; });
  }
  void saveClick() {
    // Counted before the throw, so a save that fails still shows as attempted.
    ++saved;
    if (failSave) throw xbase::Error(xbase::kFileInUse, "in use");
  }
  // The reply confirmClose() gives; false stands for No and keeps the form open.
  bool answer = false;
  int asked = 0, saved = 0, typed = 0, left = 0, closes = 0, ownEnter = 0;
  bool failSave = false;
  QLineEdit* box;
  QLineEdit* other;
  QLineEdit* own;
  QListWidget* list;
  QPushButton* save;

 protected:
  bool confirmClose() override {
    ++asked;
    return answer;
  }
  void onDestroy() override { ++closes; }
};

}  // namespace

TEST(Form, ConnectedHandlersRunThroughTheDispatcherUnderTheirNames) {
  Harness h;
  AskingForm f(h.ctx);
  // Works without start(), since the handlers are connected in the constructor.
  f.save->click();
  EXPECT_EQ(f.saved, 1);
  f.failSave = true;
  f.save->click();
  ASSERT_EQ(h.trapped.size(), 1u);
  EXPECT_EQ(h.trapped[0].routine, "KR619S04.CHANGE.Click");
  EXPECT_EQ(h.trapped[0].errnum, 3);
  // Emitted by hand, as setText() would not raise textEdited.
  emit f.box->textEdited("x");
  EXPECT_EQ(f.typed, 1);
}

TEST(Form, FocusLeavingABoxIsSignalledOnlyWhenItMovesToAnotherControl) {
  Harness h;
  AskingForm f(h.ctx);
  f.show();
  QApplication::setActiveWindow(&f);
  f.box->setFocus();
  // The three events differ only in their reason. Moving by Tab counts as leaving the box;
  // switching windows or opening a menu does not, so left ends at 1.
  QFocusEvent toControl(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(f.box, &toControl);
  QFocusEvent toWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(f.box, &toWindow);
  QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(f.box, &toMenu);
  EXPECT_EQ(f.left, 1);
}

TEST(Form, EnterPressesButtonsMovesOnInDialogBoxesAndIsNeverTakenByADefaultButton) {
  for (bool first : {false, true}) {
    SCOPED_TRACE(first ? "first screen" : "dialog");
    Harness h;
    AskingForm f(h.ctx, first);
    ASSERT_TRUE(f.start());
    testsupport::activate(&f);
    // Qt lets a default or auto-default button of a dialog take Enter pressed in a box, so one
    // button left that way would save or close by surprise. The search also covers the buttons
    // made by the base class.
    for (QPushButton* b : f.findChildren<QPushButton*>()) {
      EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
      EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
    }
    // A single-line box: on a dialog Enter moves on as Tab does (the box's
    // leaving rule runs); on the first screen it stays.
    testsupport::pressIn(f.box, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), first ? static_cast<QWidget*>(f.box) : f.other);
    // Checked before the next key, because pressIn() first moves the focus to another box, which
    // would count as leaving this one on the first screen too.
    EXPECT_EQ(f.left, first ? 0 : 1);
    // The keypad's Enter has a key code of its own, so it is tried apart from Return.
    testsupport::pressIn(f.other, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), first ? static_cast<QWidget*>(f.other) : f.own);
    // A box with a meaning of its own: that, and nothing else.
    testsupport::pressIn(f.own, Qt::Key_Return);
    EXPECT_EQ(f.ownEnter, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.own);
    EXPECT_EQ(f.saved, 0);
    // A button: pressed.
    testsupport::pressIn(f.save, Qt::Key_Return);
    EXPECT_EQ(f.saved, 1);
    EXPECT_TRUE(f.isVisible());
    // A list without a meaning for Enter: nothing.
    testsupport::pressIn(f.list, Qt::Key_Return);
    // Still 1 from the press on the button itself: Enter in the list did not reach it.
    EXPECT_EQ(f.saved, 1);
    EXPECT_TRUE(h.opener.opened.empty());
    // F1 on a control with help: its help text, as a drop of the help button.
    testsupport::pressIn(f.list, Qt::Key_F1);
    EXPECT_EQ(h.opener.names(), QStringList{"KR000S01"});
    EXPECT_EQ(h.vars.text("callcode"), "KR019S0201");
    testsupport::pressIn(f.box, Qt::Key_F1);  // no help there
    // Still the one help window opened from the list.
    EXPECT_EQ(h.opener.opened.size(), 1u);
  }
}

TEST(Form, EscapeOnADialogIsAClickOnCloseAndOnTheFirstScreenNothing) {
  Harness h;
  {
    AskingForm f(h.ctx);
    ASSERT_TRUE(f.start());
    testsupport::activate(&f);
    testsupport::pressIn(f.box, Qt::Key_Escape);
    // One question for one Escape; the answer is No by default.
    EXPECT_EQ(f.asked, 1);
    EXPECT_TRUE(f.isVisible());  // No: it stays
    // The close box (the window system's close) asks too; a close by the
    // program does not.
    QCloseEvent box;
    // Qt marks events from the window system as spontaneous, and this mark is how the user's close
    // is told from one made by the program.
    QSpontaneKeyEvent::setSpontaneous(&box);
    // Called through QObject because event() is public there and protected in QWidget.
    static_cast<QObject&>(f).event(&box);  // sendEvent would take the mark off
    EXPECT_FALSE(box.isAccepted());
    EXPECT_EQ(f.asked, 2);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.closes, 0);
    f.answer = true;
    testsupport::pressIn(f.list, Qt::Key_Escape);
    EXPECT_EQ(f.asked, 3);
    EXPECT_FALSE(f.isVisible());
    // The two refused closes added nothing; only the accepted one destroys the form.
    EXPECT_EQ(f.closes, 1);
  }
  AskingForm first(h.ctx, true);
  ASSERT_TRUE(first.start());
  testsupport::activate(&first);
  // Tried from a box, a list and a button, since each handles keys in its own way.
  for (QWidget* in : {static_cast<QWidget*>(first.box), static_cast<QWidget*>(first.list), static_cast<QWidget*>(first.save)})
    testsupport::pressIn(in, Qt::Key_Escape);
  EXPECT_TRUE(first.isVisible());
  EXPECT_EQ(first.asked, 0);
  EXPECT_EQ(first.closes, 0);
}

TEST(Form, BoxesAreNamedByTheLabelBeforeThemAndFollowItsCaption) {
  Harness h;
  h.vars.set("puShowflag", true);
  h.vars.set("eflag", 1);
  h.vars.set("oflag", 2);
  struct Captions : testsupport::RecordingHooks {
    // Changes the label only, so a new accessible name on the box must come from the form
    // following its label.
    void getcaptions(ui::Form& f, const QString& lang) override {
      f.findChild<QLabel*>("lblDesc")->setText(lang == "o" ? "Beschreibung" : "Description");
    }
  } hooks;
  ui::Context ctx{h.vars, h.data, h.prompter, h.opener, h.dispatcher, hooks};
  ui::Form f(ctx, "KR619S03");
  auto* layout = new QVBoxLayout(&f);
  auto* grid = new QGridLayout;
  auto* genus = new QLineEdit(&f);
  // In a grid the label sits to the left of its box; in the vertical layout below it sits above.
  grid->addWidget(new QLabel("Genus", &f), 0, 0);
  grid->addWidget(genus, 0, 1);
  layout->addLayout(grid);
  auto* desc = new QLineEdit(&f);
  auto* label = new QLabel("Description", &f);
  label->setObjectName("lblDesc");
  layout->addWidget(label);
  layout->addWidget(desc);
  auto* named = new QLineEdit(&f);
  // A name set by the screen wins over the label before the box, at the start and after each
  // switch of language.
  named->setAccessibleName("Own name");
  layout->addWidget(new QLabel("Not this", &f));
  layout->addWidget(named);
  auto* apart = new QLineEdit(&f);
  layout->addWidget(new QLabel("Not across a spacer", &f));
  // The stretch separates the label from the box, so the box gets no name rather than a doubtful
  // one.
  layout->addStretch();
  layout->addWidget(apart);
  ASSERT_TRUE(f.start());
  EXPECT_EQ(genus->accessibleName(), "Genus");
  EXPECT_EQ(desc->accessibleName(), "Description");
  EXPECT_EQ(named->accessibleName(), "Own name");
  EXPECT_EQ(apart->accessibleName(), "");
  f.flagClick();
  // The first flag click switches to "o" and the second back to "e"; the name has to follow both
  // ways.
  EXPECT_EQ(desc->accessibleName(), "Beschreibung");
  EXPECT_EQ(named->accessibleName(), "Own name");
  f.flagClick();
  EXPECT_EQ(desc->accessibleName(), "Description");
}

TEST(Form, TheFlagIsReachedByTabAndSwitchesTheLanguageByKey) {
  Harness h;
  h.vars.set("puShowflag", true);
  h.vars.set("eflag", 1);
  h.vars.set("oflag", 2);
  TestForm f(h.ctx, "KR619S02");
  ASSERT_TRUE(f.start());
  testsupport::activate(&f);
  EXPECT_TRUE(f.flag()->focusPolicy() & Qt::TabFocus);
  // Space and Return each switch once, so the pair ends in the main language again.
  testsupport::pressIn(f.flag(), Qt::Key_Space);
  EXPECT_TRUE(f.altlang());
  testsupport::pressIn(f.flag(), Qt::Key_Return);
  EXPECT_FALSE(f.altlang());
}
