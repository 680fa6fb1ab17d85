// ui::Form, the base of every screen: the lifecycle (Load, Init, Activate,
// Destroy) with its framework calls, the window shade, the close-button
// gestures, the unwind check after a child returns, the Tutorial button, the
// language flag and the help button with its drop targets, each as the
// screen's row of the conventions table (ui/conventions.h) says; and the
// plumbing a screen's constructor uses to build its foot row and connect its
// controls to handlers that run through the dispatcher.
//
// The keys every screen shares: Escape on a dialog does what a click on its
// close button does (questions included) and on the first screen nothing;
// Enter on a button presses it, in a single-line box of a dialog (or a
// read-only one of several lines) moves on as Tab does, and in a control that has a meaning of its own for it
// (ControlEvents::enterPressed) does only that: no button of a screen is a
// default button. F1 on a help target opens its help, as a drop of the
// help button does; Enter or Space on the flag switches the language.
#pragma once

#include <QDialog>
#include <QBoxLayout>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>
#include <type_traits>

#include "ui/context.h"
#include "ui/controls.h"
#include "ui/conventions.h"

namespace ui {

class Form : public QDialog {
  Q_OBJECT
 public:
  Form(Context& ctx, const QString& screenName, QWidget* parent = nullptr);
  ~Form() override;

  Context& ctx() { return ctx_; }
  const QString& screenName() const { return name_; }

  // Load and Init, in that order; call once after the screen built its
  // controls. Returns false when an error ended the start.
  bool start();

  // Activation: called each time the screen becomes the active window.
  // A screen with a modal child open is not the user's to work in: an
  // activation then (the window system's, which may come late) does
  // nothing, so that it never unwinds the child. The window system's
  // activation that follows a child's return does not run it a second time.
  void activated();
  // Whether a modal child of this screen, or any other modal screen above
  // it, is open.
  bool underModalChild() const;

  // Runtime properties of every screen.
  bool formlogged() const { return formlogged_; }
  void setFormlogged(bool on) { formlogged_ = on; }
  const QString& offdoing() const { return offdoing_; }
  bool altlang() const { return altlang_; }

  // Standard controls (created on demand by the screen's set-up).
  WindowShade* shade() const { return shade_; }
  QPushButton* tutorialButton() const { return tut_; }
  QLabel* flag() const { return flag_; }
  HelpButton* helpButton() const { return help_; }
  CloseButton* closeButton() const { return close_; }

  // The top-left corner of the window to remember: where the user left it,
  // also while the screen shows pushed in from its monitor's edge because
  // it is larger now (other fonts, the other language) than it was then.
  QPoint placeToRemember() const;

  // The window shade, as its click handler: true covers the screen, false
  // hides it; nothing happens unless the session's windowshade is true.
  void shadeClick(bool show);

  // Opens a child screen modally: shade, offdoing, the child, then this
  // screen's activation; the caller refreshes what the child changed.
  // Returns true when the unwind check (with `unwind`) closed this screen.
  bool openChild(const QString& name, const QVariantList& args = {}, bool unwind = true);
  // Opens a modeless child: shade and offdoing as for a modal one; the
  // screen goes on at once and the shade stays until its next activation.
  void openModelessChild(const QString& name, const QVariantList& args = {});

  // Closes the screen when the navigation flags ask for it; returns true
  // when it did. A screen that holds unsaved typing asks first, as its
  // close box does; where the user says No the chain stops: the flags are
  // cleared and the screens beneath stay open.
  bool unwindCheck();

  // Closes the screen once the user has agreed elsewhere to lose what it
  // holds unsaved (the open-forms register asked "Discard changes?"), so
  // that the screen does not ask a second time.
  void closeDiscarding();
  bool discardAgreed() const { return discardAgreed_; }

  // The close button's gestures. Each asks first, as a click does, when the
  // screen holds unsaved typing; No leaves everything as it was.
  void closeClick();
  void closeRightClick();
  void closeWheel();

  // The language the flag shows in place of a picture that is missing:
  // "English" for the main language, the host's `olangname` for the second.
  QString languageName(bool second) const;

  // The flag click: switch between the designed and second-language captions.
  // A screen whose flag switches something else says so here.
  virtual void flagClick();

  // Help drops: `target` accepts the help button and opens the help text
  // of `callcode`.
  void addHelpTarget(QWidget* target, const QString& callcode);
  QString helpCodeOf(const QWidget* target) const;
  // What a drop on `target` does (public for the tests' sake).
  void helpDropped(QWidget* target);

  // The first show lays the screen out again before the window is made (in
  // case it changed since its start), so that its place and size are final.
  void setVisible(bool visible) override;

  // Runs `handler` through the dispatcher under the name `routine`.
  bool handle(const QString& routine, const std::function<void()>& handler);

  // Connects `signal` of `sender` to a handler of the screen, run through
  // the dispatcher under the name `routine` ("ADD.Click"): a member
  // function of the screen without arguments, or any callable.
  template <class Sender, class Signal, class Handler>
  void connectHandler(Sender* sender, Signal signal, const QString& routine, Handler handler);

 protected:
  // The screen's own steps; the base class runs them at the right moment.
  virtual void onLoad() {}
  virtual void onInit() {}
  virtual void onDestroy() {}
  // The close button's click; a screen may ask first and return false.
  virtual bool confirmClose() { return true; }

  void setFirstScreen(bool first) { firstScreen_ = first; }
  void setCloseGestures(CloseGestures g) { gestures_ = g; }
  // Whether the unwind check runs after the help window returns.
  void setUnwindAfterHelp(bool on) { unwindAfterHelp_ = on; }

  // The row at the foot of a screen, added to `layout`: the screen's own
  // buttons, Tutorial, and at the right the flag, the help button and the
  // close button; then the window shade over the whole screen. Which of
  // them the screen has, and their names, come from its conventions.
  void addFootRow(QBoxLayout* layout, const QList<QWidget*>& own);

  // Builders for the standard controls.
  WindowShade* makeShade();
  QPushButton* makeTutorialButton();
  QLabel* makeFlag();
  HelpButton* makeHelpButton(const QString& name, const QString& tooltip = "Help");
  CloseButton* makeCloseButton(const QString& name, const QString& caption);

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // The window's own close box asks as the close button's click does.
  void closeEvent(QCloseEvent* e) override;
  // Escape and accept/reject end a dialog without a close event; the
  // destroy steps must run all the same.
  void done(int result) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void destroySteps();
  void flagSetup();
  // Shows flag `number` of the main or the second language; without a
  // picture, the language's name as text.
  void showFlag(bool second);
  // Before the window is first made: the layout's minimum for the captions
  // and fonts now shown, then the screen kept within the desktop area it
  // opens on. A size the layout has to grow once the window exists would
  // move it by its frame on some window systems.
  void settle();
  // Keeps the screen within the available desktop area it is on.
  void fitToDesktop();
  // Moves a screen placed beyond its monitor's right or bottom edge in, just
  // as far as it must.
  void keepOnMonitor();
  // The controls the conventions table names as help targets.
  void addConventionalHelpTargets();
  // Enter that no control took for a meaning of its own.
  void enterPressed();
  // No button is drawn or pressed as the default: Enter belongs to the
  // control that has the focus (so that the boxes' rules for leaving them
  // run only when the focus really moves on).
  void noDefaultButtons();
  // What the close button's gestures do, for a screen reader.
  QString closeGesturesText() const;

  Context& ctx_;
  QString name_;
  const ScreenConventions& conventions_;
  bool firstScreen_ = false;
  bool formlogged_ = false;
  QString offdoing_;
  bool altlang_ = false;
  bool destroyed_ = false;
  bool discardAgreed_ = false;  // closeDiscarding is closing it
  int childrenOpen_ = 0;   // modal children opened by openChild, still open
  bool active_ = false;    // activation has run since the screen last lost the focus
  bool settled_ = false;
  bool pushed_ = false;    // keepOnMonitor moved it from pushedFrom_ to pushedTo_
  QPoint pushedFrom_, pushedTo_;
  CloseGestures gestures_;
  bool unwindAfterHelp_ = true;
  WindowShade* shade_ = nullptr;
  QPushButton* tut_ = nullptr;
  QLabel* flag_ = nullptr;
  HelpButton* help_ = nullptr;
  CloseButton* close_ = nullptr;
  QMap<const QWidget*, QString> helpTargets_;
};

template <class Screen>
struct HandlerOf;
template <class Screen>
struct HandlerOf<void (Screen::*)()> {
  using type = Screen;
};

template <class Sender, class Signal, class Handler>
void Form::connectHandler(Sender* sender, Signal signal, const QString& routine, Handler handler) {
  if constexpr (std::is_member_function_pointer_v<Handler>) {
    auto* screen = static_cast<typename HandlerOf<Handler>::type*>(this);
    connect(sender, signal, this, [this, routine, screen, handler] { handle(routine, [&] { (screen->*handler)(); }); });
  } else {
    connect(sender, signal, this, [this, routine, handler] { handle(routine, handler); });
  }
}

}  // namespace ui
