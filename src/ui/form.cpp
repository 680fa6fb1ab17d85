#include "ui/form.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>

#include "ui/controlkind.h"
#include <QPlainTextEdit>
#include <QStringList>
#include <QStyle>
#include <algorithm>
#include <QTextEdit>

#include "ui/accessible.h"
#include "ui/dispatcher.h"
#include "ui/fit.h"
#include "ui/formhooks.h"
#include "ui/pictures.h"
#include "ui/screenopener.h"
#include "ui/vars.h"

namespace ui {

void FormHooks::addtoformlist(Form& form, const QString&) { form.setFormlogged(true); }

Form::Form(Context& ctx, const QString& screenName, QWidget* parent)
    : QDialog(parent), ctx_(ctx), name_(screenName), conventions_(conventionsFor(screenName)) {
  setObjectName(screenName);
  setModal(conventions_.modal);
  firstScreen_ = conventions_.firstScreen;
  gestures_ = conventions_.gestures;
  unwindAfterHelp_ = conventions_.unwindAfterHelp;
}

Form::~Form() = default;

bool Form::handle(const QString& routine, const std::function<void()>& handler) {
  return ctx_.dispatcher.run(name_ + "." + routine, handler);
}

bool Form::start() {
  addConventionalHelpTargets();
  // Load
  bool ok = handle("Load", [&] {
    formlogged_ = false;
    offdoing_.clear();
    onLoad();
  });
  if (!ok) return false;
  // Init: the screen's own set-up, then the common steps in their order.
  return handle("Init", [&] {
    onInit();
    if (tut_) tut_->setVisible(vars::flag(ctx_.vars, "tutison"));
    if (shade_) shade_->cover(false);
    ctx_.hooks.rescale(*this);
    ctx_.hooks.resizform(*this, name_, "I");
    altlang_ = vars::flag(ctx_.vars, "PA_altlang");
    flagSetup();
    nameFromLabels(this);
    if (close_ && close_->accessibleDescription().isEmpty()) close_->setAccessibleDescription(closeGesturesText());
    // The fonts, captions and flag are in: the size and place are final
    // before the window is made.
    settle();
  });
}

namespace {

constexpr const char* kFlagStyle =
    "QLabel#FLAG { border: 2px solid transparent; } QLabel#FLAG:focus { border-color: palette(highlight); }";

// What the flag tells a screen reader.
void describeFlag(QLabel* flag, bool second) {
  if (flag)
    flag->setAccessibleDescription(second ? "Second language; press to switch" : "Main language; press to switch");
}

}  // namespace

QString Form::closeGesturesText() const {
  if (firstScreen_) return "Closing this screen ends the program";
  QStringList what;
  if (gestures_.rightClickCloses && gestures_.rightClickLeaves) what << "a right-click leaves the program";
  if (gestures_.wheelCloses && gestures_.wheelGoesHome) what << "turning the mouse wheel over it goes back to the first screen";
  if (what.isEmpty()) return {};
  QString text = what.join("; ");
  text[0] = text[0].toUpper();
  return text;
}

void Form::flagSetup() {
  if (!flag_) return;
  if (!vars::flag(ctx_.vars, "puShowflag") || vars::number(ctx_.vars, "oflag") == 0 ||
      vars::number(ctx_.vars, "eflag") == 0) {
    flag_->hide();
    return;
  }
  if (altlang_) {
    altlang_ = false;
    flagClick();
  } else {
    showFlag(false);
  }
  flag_->show();
}

QString Form::languageName(bool second) const {
  if (!second) return "English";
  QString name = vars::text(ctx_.vars, "olangname").trimmed();
  QString none = vars::text(ctx_.vars, "initchar").trimmed();
  return name.isEmpty() || (!none.isEmpty() && name == none) ? QString("Second language") : name;
}

void Form::showFlag(bool second) {
  // A flag without a picture (no record, an empty or damaged one, no flags
  // table) must still switch: it shows the language's name instead.
  const int number = static_cast<int>(vars::number(ctx_.vars, second ? "oflag" : "eflag"));
  if (!flag_) {
    ctx_.hooks.showflag(*this, number);
    return;
  }
  flag_->clear();
  flag_->setFixedSize(36, 24);
  flag_->setStyleSheet(kFlagStyle);
  ctx_.hooks.showflag(*this, number);
  if (flag_->pixmap().isNull()) {
    flag_->setText(languageName(second));
    if (close_) flag_->setFont(close_->font());  // read as the buttons beside it are
    flag_->setMinimumSize(36, 24);
    flag_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    flag_->setAlignment(Qt::AlignCenter);
    // Drawn as something to press, not as a caption.
    flag_->setStyleSheet("QLabel#FLAG { border: 2px solid palette(mid); padding: 0 4px; } "
                         "QLabel#FLAG:focus { border-color: palette(highlight); }");
    flag_->adjustSize();
  }
  describeFlag(flag_, second);
}

void Form::flagClick() {
  if (altlang_) {
    altlang_ = false;
    showFlag(false);
    ctx_.hooks.getcaptions(*this, "e");
  } else {
    altlang_ = true;
    showFlag(true);
    ctx_.hooks.getcaptions(*this, "o");
    if (conventions_.versionInSecondCaption)
      setCaption(this, windowTitle() + " " + vars::text(ctx_.vars, "puVersText") + " " +
                           property("ProgVersion").toString());
  }
  nameFromLabels(this);  // names taken from labels follow the captions now shown
  // Longer captions must not take the screen past the desktop.
  if (isVisible()) fitToDesktop();
}

bool Form::underModalChild() const {
  if (childrenOpen_ > 0) return true;
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != this && modal->isVisible();
}

void Form::activated() {
  if (underModalChild()) return;
  active_ = true;
  handle("Activate", [&] {
    if (!formlogged_) {
      ctx_.hooks.addtoformlist(*this, name_);
    } else {
      ctx_.hooks.undoformlist(*this, name_);
      if (shade_) shadeClick(false);
    }
    if (!offdoing_.isEmpty()) offdoing_.clear();
  });
}

void Form::shadeClick(bool show) {
  if (!shade_) return;
  if (!vars::exists(ctx_.vars, "windowshade") || !vars::flag(ctx_.vars, "windowshade")) return;
  // The shade belongs to the modal child's time on screen: nothing else
  // (a late activation, a stray click) takes it away before the child has
  // gone.
  if (!show && childrenOpen_ > 0) {
    shade_->cover(true);
    return;
  }
  shade_->cover(show);
}

bool Form::openChild(const QString& name, const QVariantList& args, bool unwind) {
  shadeClick(true);
  offdoing_ = "XXXX";
  active_ = false;
  {
    struct Open {
      int& count;
      explicit Open(int& c) : count(c) { ++count; }
      ~Open() { --count; }
    } open(childrenOpen_);
    ctx_.opener.openModal(name, this, args);
  }
  // A modal child has closed: the shade goes with it, and this screen is
  // active again, once, whether or not the window system has said so yet.
  shadeClick(false);
  if (!active_) activated();
  return unwind && unwindCheck();
}

void Form::openModelessChild(const QString& name, const QVariantList& args) {
  shadeClick(true);
  offdoing_ = "XXXX";
  ctx_.opener.openModeless(name, this, args);
}

bool Form::unwindCheck() {
  bool leave = vars::flag(ctx_.vars, "getoutprog");
  bool home = vars::flag(ctx_.vars, "goscreen1");
  if (firstScreen_) home = false;
  if (!leave && !home) {
    if (firstScreen_) vars::setFlag(ctx_.vars, "goscreen1", false);
    return false;
  }
  if (!confirmClose()) {
    // The user keeps this screen: the chain stops unwinding here.
    vars::setFlag(ctx_.vars, "getoutprog", false);
    vars::setFlag(ctx_.vars, "goscreen1", false);
    return false;
  }
  close();
  return true;
}

void Form::closeDiscarding() {
  discardAgreed_ = true;
  close();
  discardAgreed_ = false;
}

void Form::closeClick() {
  handle("Close.Click", [&] {
    if (confirmClose()) close();
  });
}

void Form::closeRightClick() {
  if (!gestures_.rightClickCloses) return;
  handle("Close.RightClick", [&] {
    if (!confirmClose()) return;
    if (gestures_.rightClickLeaves) vars::setFlag(ctx_.vars, "getoutprog", true);
    close();
  });
}

void Form::closeWheel() {
  if (!gestures_.wheelCloses) return;
  handle("Close.MouseWheel", [&] {
    if (!confirmClose()) return;
    if (gestures_.wheelGoesHome) vars::setFlag(ctx_.vars, "goscreen1", true);
    close();
  });
}

void Form::addConventionalHelpTargets() {
  for (const HelpCode& h : helpCodesOf(name_))
    if (auto* target = findChild<QWidget*>(h.control)) addHelpTarget(target, h.callcode);
}

void Form::addHelpTarget(QWidget* target, const QString& callcode) {
  helpTargets_[target] = callcode;
  target->setAcceptDrops(true);
  target->installEventFilter(this);
}

QString Form::helpCodeOf(const QWidget* target) const { return helpTargets_.value(target); }

void Form::helpDropped(QWidget* target) {
  auto it = helpTargets_.find(target);
  if (it == helpTargets_.end()) return;
  QString code = it.value();
  handle(target->objectName() + ".DragDrop", [&] {
    vars::setText(ctx_.vars, "callcode", code);
    openChild("KR000S01", {}, unwindAfterHelp_);
  });
}

namespace {

bool isActivationKey(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  return isEnterKey(*k) || (k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier);
}

bool isHelpKey(QEvent* event) {
  return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
         static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
}

}  // namespace

bool Form::eventFilter(QObject* watched, QEvent* event) {
  // The flag is clicked, or pressed from the keyboard.
  if (watched == flag_ && (event->type() == QEvent::MouseButtonPress || isActivationKey(event))) {
    handle("FLAG.Click", [&] { flagClick(); });
    return true;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  // From the keyboard, F1 on a control that explains itself is the drop of
  // the help button on it.
  if (w && helpTargets_.contains(w) && isHelpKey(event)) {
    helpDropped(w);
    return true;
  }
  if (w && helpTargets_.contains(w)) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* de = static_cast<QDragMoveEvent*>(event);
      const QMimeData* mime = de->mimeData();
      if (mime && mime->hasFormat(kHelpMime) && QString::fromUtf8(mime->data(kHelpMime)) != w->objectName()) {
        de->acceptProposedAction();
        return true;
      }
    } else if (event->type() == QEvent::Drop) {
      auto* de = static_cast<QDropEvent*>(event);
      const QMimeData* mime = de->mimeData();
      if (mime && mime->hasFormat(kHelpMime) && QString::fromUtf8(mime->data(kHelpMime)) != w->objectName()) {
        de->acceptProposedAction();
        helpDropped(w);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool Form::event(QEvent* e) {
  // Once per time the screen becomes the active window: openChild may have
  // run the activation of a child's return already.
  if (e->type() == QEvent::WindowActivate && !active_) activated();
  if (e->type() == QEvent::WindowDeactivate) active_ = false;
  return QDialog::event(e);
}

void Form::setVisible(bool visible) {
  if (visible && !settled_) {
    settled_ = true;
    settle();
  }
  QDialog::setVisible(visible);
}

void Form::settle() {
  ensurePolished();
  if (layout()) layout()->activate();
  fitToDesktop();
  keepOnMonitor();
}

void Form::keepOnMonitor() {
  if (!testAttribute(Qt::WA_Moved)) return;  // the window system places it
  QPoint at = pushed_ && pos() == pushedTo_ ? pushedFrom_ : pos();
  QRect area = areaAt(at);
  if (area.isEmpty()) return;
  QSize frame(width(), height() + titleBarHeight());
  QPoint in(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())),
            std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
  pushed_ = in != at;
  pushedFrom_ = at;
  pushedTo_ = in;
  if (in != pos()) move(in);
}

QPoint Form::placeToRemember() const { return pushed_ && pos() == pushedTo_ ? pushedFrom_ : pos(); }

void Form::fitToDesktop() {
  if (!layout()) return;
  QPoint at = testAttribute(Qt::WA_Moved) ? pos() : QPoint();
  if (!testAttribute(Qt::WA_Moved))
    if (QScreen* s = screen()) at = s->availableGeometry().topLeft();
  fitInto(*this, roomAt(at));
}

void Form::destroySteps() {
  if (destroyed_) return;
  destroyed_ = true;
  handle("Destroy", [&] {
    if (auto* balloons = findChild<QAbstractButton*>("chkBalloons"))
      vars::setFlag(ctx_.vars, "pShowBalloons", balloons->isChecked());
    ctx_.hooks.resizform(*this, name_, "C");
    onDestroy();
  });
}

void Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    // The first screen is the program's main window: one stray key must
    // not end it.
    if (firstScreen_) return;
    if (close_) closeClick();
    else reject();
    return;
  }
  if (isEnterKey(*e)) {
    enterPressed();
    return;
  }
  QDialog::keyPressEvent(e);
}

namespace {

// Boxes that Enter leaves as Tab does: single-line ones, and read-only
// ones of several lines, in which Enter has nothing to do.
bool enterMovesOn(const QWidget* w) {
  if (auto* notes = qobject_cast<const QPlainTextEdit*>(w)) return notes->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(w)) return text->isReadOnly();
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w);
}

}  // namespace

void Form::enterPressed() {
  QWidget* f = focusWidget();
  if (auto* b = qobject_cast<QAbstractButton*>(f)) {
    if (b->isEnabled() && b->isVisible()) b->click();
    return;
  }
  if (!firstScreen_ && enterMovesOn(f)) focusNextChild();
}

void Form::showEvent(QShowEvent* e) {
  noDefaultButtons();
  QDialog::showEvent(e);
}

void Form::closeEvent(QCloseEvent* e) {
  if (e->spontaneous()) {
    bool go = true;
    handle("QueryUnload", [&] { go = confirmClose(); });
    if (!go) {
      e->ignore();
      return;
    }
  }
  destroySteps();
  QDialog::closeEvent(e);
}

void Form::noDefaultButtons() {
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}

void Form::done(int result) {
  destroySteps();
  QDialog::done(result);
}

void Form::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (shade_ && shade_->isVisible()) shade_->resize(size());
}

void Form::addFootRow(QBoxLayout* layout, const QList<QWidget*>& own) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : own) row->addWidget(w);
  if (conventions_.tutorial) row->addWidget(makeTutorialButton());
  row->addStretch();
  if (conventions_.flag) row->addWidget(makeFlag());
  if (*conventions_.helpButton) row->addWidget(makeHelpButton(conventions_.helpButton));
  row->addWidget(makeCloseButton(conventions_.closeName, conventions_.closeCaption));
  layout->addLayout(row);
  if (conventions_.shade) makeShade();
}

WindowShade* Form::makeShade() {
  shade_ = new WindowShade(this);
  markAsImage(shade_);
  describe(shade_, "Window shade", "Covers this screen while a screen opened from it is open; a click uncovers it");
  connect(shade_, &WindowShade::clickedByUser, this, [this] { shadeClick(false); });
  return shade_;
}

QPushButton* Form::makeTutorialButton() {
  tut_ = new QPushButton("Tutorial", this);
  tut_->setObjectName("TUT");
  tut_->setIcon(pictures::diamond());
  tut_->setAccessibleDescription("Opens the tutorial at its step for this screen");
  connectHandler(tut_, &QPushButton::clicked, "TUT.Click", [this] { openChild("KRT01S01", {name_}, firstScreen_); });
  return tut_;
}

QLabel* Form::makeFlag() {
  flag_ = new QLabel(this);
  flag_->setObjectName("FLAG");
  markAsImage(flag_);  // also while it shows a language's name: that is no caption to translate
  flag_->setFixedSize(36, 24);
  flag_->hide();
  flag_->installEventFilter(this);
  // Reached by Tab like a button, with a frame that shows the focus.
  flag_->setFocusPolicy(Qt::TabFocus);
  flag_->setStyleSheet(kFlagStyle);
  flag_->setCursor(Qt::PointingHandCursor);
  describe(flag_, "Language flag", "Switches the screen between its two languages: a click, or Enter or Space");
  return flag_;
}

HelpButton* Form::makeHelpButton(const QString& name, const QString& tooltip) {
  help_ = new HelpButton(name, tooltip, this);
  describe(help_, "Help: drag onto a control",
           "Drag this button onto a control to read its help; from the keyboard, press F1 in the control");
  return help_;
}

CloseButton* Form::makeCloseButton(const QString& name, const QString& caption) {
  close_ = new CloseButton(name, caption, this);
  connect(close_, &QPushButton::clicked, this, &Form::closeClick);
  connect(close_, &CloseButton::rightClicked, this, &Form::closeRightClick);
  connect(close_, &CloseButton::wheelTurned, this, &Form::closeWheel);
  return close_;
}

}  // namespace ui
