/*
 * Shows the steps of one tutorial in a modal window, and lets an author add, change, insert and
 * delete them. makeKRT01S01 builds the window and calls start, which finds the opening step;
 * loadStep then fills the boxes from its table row. orecno_ is the row the buttons act on, with 0
 * for none, and the session's stepno follows the step shown. echgs_ marks unsaved edits, about
 * which goOn asks before they are lost. Closing ends in closeWindow, whose closing_ flag tells
 * reject and closeEvent that the decision has been made.
 */
#include "screens/krt01s01.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "data/sentinels.h"
#include "session/store.h"
#include "ui/accessible.h"
#include "ui/controls.h"
#include "ui/dispatcher.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/readonly.h"
#include "ui/tell.h"
#include "ui/vars.h"
#include "xbase/datasession.h"

namespace kr000 {

using ui::Icon;

KRT01S01::KRT01S01(ui::Context& ctx, const QString& callformcd, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::CustomizeWindowHint),
      ctx_(ctx),
      callformcd_(callformcd.trimmed()) {
  setObjectName("KRT01S01");
  setModal(true);
  build();
}

void KRT01S01::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  tutname_ = ui::readOnlyBox("tutname", this);
  ui::describe(tutname_, "Tutorial");
  layout->addWidget(tutname_);
  auto* grid = new QGridLayout;
  stepno_ = ui::readOnlyBox("stepno", this);
  formcd_ = ui::entryBox("formcd", 8, this);
  nxtformcd_ = ui::readOnlyBox("NXTformcd", this);
  grid->addWidget(ui::label("lblstepno", "Step No", this), 0, 0);
  grid->addWidget(stepno_, 0, 1);
  grid->addWidget(ui::label("lblformcd", "This step applies to", this), 1, 0);
  grid->addWidget(formcd_, 1, 1);
  grid->addWidget(ui::label("lblNXTformcd", "Next Screen after this step", this), 2, 0);
  grid->addWidget(nxtformcd_, 2, 1);
  layout->addLayout(grid);
  text_ = ui::named(new QPlainTextEdit(this), "tutortext");
  // Tab leaves the text box instead of typing a tab into it.
  text_->setTabChangesFocus(true);
  text_->setMinimumSize(420, 120);
  ui::describe(text_, "Step text");
  layout->addWidget(text_, 1);
  dun_ = ui::named(new QListWidget(this), "DUNindx");
  dun_->setMaximumHeight(90);
  layout->addWidget(ui::label("lblDUNindx", "Steps before this one", this));
  layout->addWidget(dun_);

  auto* checks = new QHBoxLayout;
  donethis_ = ui::named(new QCheckBox("  I've done this", this), "DONETHIS");
  clickdone_ = ui::named(new QCheckBox("Auto Ive Done This click", this), "clickdone");
  clickdone_->setAccessibleDescription("Closing the window on this step marks it done and moves on");
  checks->addWidget(donethis_);
  checks->addWidget(clickdone_);
  checks->addStretch();
  layout->addLayout(checks);

  auto* languages = ui::named(new QGroupBox(this), "Languages");
  languages->setFlat(true);
  auto* langRow = new QHBoxLayout(languages);
  english_ = ui::named(new QRadioButton("English", languages), "Elanguage");
  other_ = ui::named(new QRadioButton("Other", languages), "Olanguage");
  langRow->addWidget(english_);
  langRow->addWidget(other_);
  langRow->addStretch();
  layout->addWidget(languages);

  auto* buttons = new QHBoxLayout;
  prev_ = ui::button("Prev", "Prev", this);
  next_ = ui::button("Next", "Next", this);
  add_ = ui::button("add", "Add", this);
  change_ = ui::button("change", "Up", this);
  change_->setAccessibleDescription("Saves the step, with the window's place for it");
  ins_ = ui::button("INSaSTEP", "Ins", this);
  ins_->setAccessibleDescription("Inserts a copy of this step after it");
  del_ = ui::button("DELaSTEP", "Del", this);
  del_->setAccessibleDescription("Deletes this step");
  quit_ = ui::button("quit", "Close", this);
  for (QPushButton* b : {prev_, next_, add_, change_, ins_, del_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(quit_);
  layout->addLayout(buttons);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press one of
  // them. keyPressEvent decides what Enter does here.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  connect(quit_, &QPushButton::clicked, this, [this] { run("quit.Click", [this] { quitClick(); }); });
  connect(next_, &QPushButton::clicked, this, [this] { run("Next.Click", [this] { nextClick(); }); });
  connect(prev_, &QPushButton::clicked, this, [this] { run("Prev.Click", [this] { prevClick(); }); });
  connect(donethis_, &QCheckBox::clicked, this, [this] { run("DONETHIS.Click", [this] { doneThisClick(); }); });
  connect(add_, &QPushButton::clicked, this, [this] { run("add.Click", [this] { addClick(); }); });
  connect(change_, &QPushButton::clicked, this, [this] { run("change.Click", [this] { changeClick(); }); });
  connect(ins_, &QPushButton::clicked, this, [this] { run("INSaSTEP.Click", [this] { insClick(); }); });
  connect(del_, &QPushButton::clicked, this, [this] { run("DELaSTEP.Click", [this] { delClick(); }); });
  connect(english_, &QRadioButton::clicked, this, [this] { run("Elanguage.Click", [this] { languageChosen(false); }); });
  connect(other_, &QRadioButton::clicked, this, [this] { run("Olanguage.Click", [this] { languageChosen(true); }); });
  // An author's edits are kept apart from what loading a step puts in.
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (!loading_) echgs_ = true;
  });
  // textEdited and clicked fire for the user's own input and not for setText or setChecked, so
  // these two need no loading_ test. The text box's textChanged fires for both.
  connect(formcd_, &QLineEdit::textEdited, this, [this] { echgs_ = true; });
  connect(clickdone_, &QCheckBox::clicked, this, [this] { echgs_ = true; });
}

// The false that the dispatcher gives for a failed handler matters in start, whose caller then
// discards the window.
bool KRT01S01::run(const QString& routine, const std::function<void()>& handler) {
  return ctx_.dispatcher.run("KRT01S01." + routine, handler);
}

xbase::WorkArea& KRT01S01::table() { return data::tutorialTable(ctx_.vars, ctx_.data); }
bool KRT01S01::author() const { return ui::vars::flag(ctx_.vars, "hortivaguy"); }
double KRT01S01::tutorno() const { return ui::vars::number(ctx_.vars, "tutorno"); }

void KRT01S01::tell(const data::Refusal& r) { ui::tell(ctx_.prompter, r, this); }

// Runs once, after the constructor and before the window is shown. A warning and a step can both
// come back, so the warning is told first and the step still loaded.
bool KRT01S01::start() {
  return run("Init", [this] {
    session::Store& vars = ctx_.vars;
    tutname_->setText("Tutorial " + ui::vars::text(vars, "tutorde"));
    xbase::WorkArea& tut = table();
    data::TutorialOpening o =
        data::openTutorialAt(tut, tutorno(), ui::vars::number(vars, "stepno"), callformcd_.toStdString());
    if (o.warning) tell(*o.warning);
    if (o.shown) {
      loadStep(o.shown);
      QString lang = ui::vars::text(vars, "olangname");
      // The second language's button takes the language's own name, unless that is blank or still
      // equals initchar.
      if (!lang.trimmed().isEmpty() && lang != ui::vars::text(vars, "initchar")) other_->setText(lang.trimmed());
      // Add belongs to a new, unsaved step; prepareNewStep turns it on again.
      if (author()) add_->setEnabled(false);
    } else {
      // No step was found. An author starts on a blank step 1, with Next off because there is no
      // row to move on from; addClick turns it back on.
      vars.set("stepno", 0.0);
      if (author()) {
        prepareNewStep(1);
        next_->setEnabled(false);
      }
    }
    if (!author()) {
      // Read-only rather than disabled: the step is what the user reads,
      // and a disabled box would show it dim.
      ui::makeReadOnly(text_);
      ui::makeReadOnly(formcd_);
      for (QWidget* w : std::initializer_list<QWidget*>{add_, change_, clickdone_, ins_, del_}) w->hide();
    }
    ui::nameFromLabels(this);
    quit_->setFocus();
  });
}

// Puts the text of the language chosen by PA_altlang into the box. loading_ keeps this from
// counting as an edit. The line ends are changed in a copy, so etut_ and otut_ stay as stored;
// edit() turns them back.
void KRT01S01::showText() {
  bool second = ui::vars::flag(ctx_.vars, "PA_altlang");
  loading_ = true;
  QString t = second ? otut_ : etut_;
  text_->setPlainText(t.replace("\r\n", "\n"));
  loading_ = false;
  (second ? other_ : english_)->setChecked(true);
}

void KRT01S01::loadStep(uint32_t recno) {
  xbase::WorkArea& tut = table();
  data::TutorialStep s = data::readStep(tut, recno);
  orecno_ = recno;
  etut_ = QString::fromStdString(s.tutortext);
  otut_ = QString::fromStdString(s.otutortext);
  showText();
  loading_ = true;
  formcd_->setText(QString::fromStdString(s.formcd));
  stepno_->setText(QString::number(s.stepno, 'f', 0));
  donethis_->setChecked(s.donethis);
  clickdone_->setChecked(s.clickdone);
  // Holds the stored flag, not the box: a tick that has not been saved does not change what
  // closeSteps does.
  clickivedone_ = s.clickdone;
  loading_ = false;
  ctx_.vars.set("stepno", s.stepno);
  nxtformcd_->setText(QString::fromStdString(data::nextScreenText(tut, recno, callformcd_.toStdString())));
  dun_->clear();
  for (const std::string& row : data::doneSteps(tut, s.tutorno, s.stepno, ui::vars::flag(ctx_.vars, "PA_altlang")))
    dun_->addItem(QString::fromStdString(row));
  ins_->setEnabled(true);
  del_->setEnabled(true);
  // A stored place of 0, 0 counts as none, and the window stays where it is.
  if (s.leftposn > 0 || s.topposn > 0)
    moveOnScreen(QPoint(static_cast<int>(s.leftposn), static_cast<int>(s.topposn)));
  // Cleared last, once the boxes hold what is stored.
  echgs_ = false;
}

void KRT01S01::moveOnScreen(QPoint at) {
  // A step placed on a larger desktop than this one still shows the whole
  // window.
  QScreen* screen = QGuiApplication::screenAt(at);
  // screenAt gives null for a point that is on no screen, such as a place saved on a monitor since
  // removed.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    QRect room = screen->availableGeometry();
    // Before the window is shown it has no real frame yet, so the larger of its size hint and its
    // present size stands in.
    QSize size = isVisible() ? frameGeometry().size() : sizeHint().expandedTo(this->size());
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide starting at 0,
    // a window 500 wide asked to stand at 1800 goes to 1919 + 1 - 500 = 1420. The outer max lets
    // the left edge win when the window is wider than the screen.
    at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
  }
  move(at);
}

void KRT01S01::keyPressEvent(QKeyEvent* e) {
  if (ui::isEnterKey(*e)) {
    // Enter presses the button that has the focus and leaves a box of one
    // line as Tab does; no button is the default.
    QWidget* f = focusWidget();
    if (auto* b = qobject_cast<QAbstractButton*>(f)) {
      if (b->isEnabled() && b->isVisible()) b->click();
    } else if (qobject_cast<QLineEdit*>(f) || (f == text_ && text_->isReadOnly())) {
      focusNextChild();
    }
    // Enter stops here even when nothing above matched, so QDialog does not act on it.
    return;
  }
  QDialog::keyPressEvent(e);
}

// Nothing is written to the table until addClick. The boxes are emptied under loading_, so a blank
// step does not count as edited.
void KRT01S01::prepareNewStep(double stepno) {
  loading_ = true;
  stepno_->setText(QString::number(stepno, 'f', 0));
  text_->clear();
  formcd_->setText(callformcd_);
  donethis_->setChecked(false);
  clickdone_->setChecked(false);
  loading_ = false;
  add_->setEnabled(true);
  change_->setEnabled(false);
  // Nothing stored is shown now: Ins and Del would act on the step the
  // author has just left.
  ins_->setEnabled(false);
  del_->setEnabled(false);
}

// Anyone but an author passes without a question, having nothing to save. echgs_ is not cleared
// here, so a caller that stays on the step must do it, as doneThisClick does.
bool KRT01S01::goOn() {
  if (!author() || !echgs_) return true;
  return ctx_.prompter.confirm(Icon::Question, "Warning", {"Changes have not been saved", "", "Do you wish to continue"},
                               ui::Answer::No);
}

void KRT01S01::nextClick() {
  if (tutorno() == 0 || orecno_ == 0) return;
  if (!goOn()) return;
  xbase::WorkArea& tut = table();
  // stepAfter gives 0 when there is no later step.
  if (uint32_t r = data::stepAfter(tut, orecno_)) {
    loadStep(r);
    add_->setEnabled(false);
    change_->setEnabled(true);
    return;
  }
  if (author()) {
    ctx_.prompter.tell(Icon::Exclamation, "Warning", {"No more steps. You are now adding a new step"});
    // After a last step numbered 7 the blank one is numbered 8.
    prepareNewStep(data::readStep(tut, orecno_).stepno + 1);
    echgs_ = false;
  } else {
    ctx_.prompter.tell(Icon::Exclamation, "Warning", {"No more steps"});
  }
}

void KRT01S01::prevClick() {
  if (tutorno() == 0 || orecno_ == 0) return;
  if (!goOn()) return;
  // Mirrors nextClick, except that running out of steps gives a message to an author too, never a
  // new step.
  if (uint32_t r = data::stepBefore(table(), orecno_)) {
    loadStep(r);
    add_->setEnabled(false);
    change_->setEnabled(true);
    return;
  }
  ctx_.prompter.tell(Icon::Exclamation, "Warning", {"No more previous steps."});
}

void KRT01S01::doneThisClick() {
  if (tutorno() == 0) {
    ctx_.prompter.tell(Icon::Question, "Warning", {"TUTORNO is 0"});
  } else if (orecno_ == 0) {
    ctx_.prompter.tell(Icon::Question, "Warning", {"TUTORIALS record no is 0"});
  } else if (goOn()) {
    // A click marks the step done whichever way it flipped the box, so a done step cannot be
    // unticked here. echgs_ is cleared before nextClick so that its goOn does not ask a second
    // time.
    data::markDone(table(), orecno_);
    echgs_ = false;
    donethis_->setChecked(true);
    nextClick();
    return;
  }
  // The box shows the step's own flag, not the click.
  if (orecno_) donethis_->setChecked(data::readStep(table(), orecno_).donethis);
  else donethis_->setChecked(false);
}

void KRT01S01::languageChosen(bool second) {
  // Set first, because showText picks the text by this variable. The list of earlier steps is
  // refilled too, as its rows depend on the language.
  ctx_.vars.set("PA_altlang", second);
  showText();
  if (orecno_) {
    data::TutorialStep s = data::readStep(table(), orecno_);
    dun_->clear();
    for (const std::string& row : data::doneSteps(table(), s.tutorno, s.stepno, second))
      dun_->addItem(QString::fromStdString(row));
  }
}

// Collects the window's contents for saving: "krt01s01 " becomes "KRT01S01", line ends go back to
// CR LF, and second says which language the text belongs to. The window's present position goes
// along, so saving a step also saves its place.
data::StepEdit KRT01S01::edit() const {
  data::StepEdit e;
  e.tutorno = tutorno();
  e.stepno = stepno_->text().toDouble();
  e.altlangno = ui::vars::number(ctx_.vars, "altlangno");
  e.formcd = formcd_->text().trimmed().toUpper().toStdString();
  QString t = text_->toPlainText();
  t.replace('\n', "\r\n");
  e.text = t.toStdString();
  e.second = ui::vars::flag(ctx_.vars, "PA_altlang");
  e.clickdone = clickdone_->isChecked();
  e.left = pos().x();
  e.top = pos().y();
  return e;
}

void KRT01S01::addClick() {
  // orecno_ is not tested, since the first step of an empty tutorial is added while it is 0.
  if (tutorno() == 0) return;
  UI_STEP("add: APPEND tutorial");
  data::StepEdit e = edit();
  ctx_.vars.set("stepno", e.stepno);
  xbase::WorkArea& tut = table();
  data::PendingText pending;
  pending.text = data::kPendingTranslation;
  // A step written in the first language needs a placeholder for its translation. It comes from
  // tutorialPendingText, or is the fixed one when languageZero is set.
  if (!e.second) {
    pending = data::tutorialPendingText(ctx_.vars, ctx_.data, tut);
    if (pending.problem) tell(*pending.problem);
    if (pending.languageZero) pending.text = data::kPendingTranslation;
  }
  uint32_t r = data::appendStep(tut, e, pending);
  // Reading the new row back sets orecno_, clears echgs_ and turns Ins and Del on.
  loadStep(r);
  add_->setEnabled(false);
  change_->setEnabled(true);
  next_->setEnabled(true);
}

void KRT01S01::changeClick() {
  if (tutorno() == 0 || orecno_ == 0) return;
  UI_STEP("change: REPLACE tutorial");
  data::StepEdit e = edit();
  ctx_.vars.set("stepno", e.stepno);
  xbase::WorkArea& tut = table();
  data::PendingText pending;
  // A placeholder is fetched just when the second text is blank, meaning nothing but spaces, tabs
  // and line ends; otherwise pending goes on empty.
  if (!e.second && data::readStep(tut, orecno_).otutortext.find_first_not_of(" \r\n\t") == std::string::npos) {
    pending = data::tutorialPendingText(ctx_.vars, ctx_.data, tut);
    if (pending.problem) tell(*pending.problem);
  }
  data::changeStep(tut, orecno_, e, pending);
  clickivedone_ = e.clickdone;
  // The texts are read back because showText works from these copies when the language is
  // switched.
  data::TutorialStep s = data::readStep(tut, orecno_);
  etut_ = QString::fromStdString(s.tutortext);
  otut_ = QString::fromStdString(s.otutortext);
  echgs_ = false;
}

void KRT01S01::insClick() {
  if (orecno_ == 0) return;
  UI_STEP("INSaSTEP: renumber, APPEND tutorial");
  // A refusal leaves the window open on the same step.
  if (std::optional<data::Refusal> no = data::insertAfter(table(), orecno_)) {
    tell(*no);
    return;
  }
  ctx_.prompter.tell(Icon::Question, "Confirmation", {"Tutorial step inserted"});
  // The number is read again after the insertion, which renumbers steps, and before closeSteps,
  // which may set stepno itself.
  ctx_.vars.set("stepno", data::readStep(table(), orecno_).stepno);
  closeSteps();
}

void KRT01S01::delClick() {
  if (orecno_ == 0) return;
  UI_STEP("DELaSTEP: DELETE, renumber tutorial");
  data::Deletion d = data::deleteStep(table(), orecno_);
  // Messages are told whether or not the step was deleted.
  for (const data::Refusal& r : d.told) tell(r);
  if (!d.deleted) return;
  ctx_.vars.set("stepno", d.currentStep);
  // The step shown is gone: nothing of it moves the tutorial on.
  orecno_ = 0;
  closeWindow();
}

void KRT01S01::quitClick() {
  if (!goOn()) return;
  closeSteps();
}

// A step saved with the automatic tick is closed through closeOnStep, which may give a new stepno
// for the session; without one, stepno stays as it was.
void KRT01S01::closeSteps() {
  if (clickivedone_ && orecno_) {
    data::Closing c = data::closeOnStep(table(), orecno_, author());
    if (c.stepno) ctx_.vars.set("stepno", *c.stepno);
    if (c.appended) ctx_.prompter.status("Added record", ui::StatusMode::WaitForKey, 0);
  }
  closeWindow();
}

void KRT01S01::closeWindow() {
  // Set before done, so that a reject or close event from here on goes to QDialog and not back to
  // quitClick.
  closing_ = true;
  done(QDialog::Accepted);
}

// Escape arrives here, and takes the same way out as the Close button, with the question about
// unsaved changes.
void KRT01S01::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  run("quit.Click", [this] { quitClick(); });
}

void KRT01S01::closeEvent(QCloseEvent* e) {
  if (closing_) {
    QDialog::closeEvent(e);
    return;
  }
  // The close box is the Close button.
  e->ignore();
  run("QueryUnload", [this] { quitClick(); });
}

}  // namespace kr000

namespace kr000 {

QDialog* makeKRT01S01(ui::Context& ctx, QWidget* parent, const QVariantList& args) {
  auto* w = new KRT01S01(ctx, args.value(0).toString(), parent);
  // A failed start gives null, which the caller has to expect; the half-filled window is deleted
  // here, not left to its parent.
  if (!w->start()) {
    delete w;
    return nullptr;
  }
  return w;
}

}  // namespace kr000
