#include "screens/kr619s01.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "common/krprocs/traps.h"
#include "data/classification/classification.h"
#include "data/tutorial/prime.h"
#include "screens/genusbrowser.h"
#include "screens/kr619session.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "ui/tell.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace kr619 {

using ui::Answer;
using ui::Icon;

KR619S01::KR619S01(ui::Context& ctx, QWidget* parent) : ui::Form(ctx, "KR619S01", parent) {
  setFirstScreen(true);
  // Close: click and right-click only close; no wheel gesture.
  setCloseGestures({false, false, true, false});
  setModal(false);
  build();
}

void KR619S01::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel("Genera with Divisions or sub Groups", this);
  heading->setObjectName("Label1");
  layout->addWidget(heading);
  gensindx_ = new QListWidget(this);
  gensindx_->setObjectName("GENSindx");
  gensindx_->setMinimumSize(360, 280);
  layout->addWidget(gensindx_);
  auto* hint = new QLabel("Double click on a line to edit", this);
  hint->setObjectName("Label2");
  layout->addWidget(hint);
  auto* addLabel = new QLabel("To ADD a Genus to above list", this);
  addLabel->setObjectName("Label3");
  layout->addWidget(addLabel);
  auto* searchRow = new QHBoxLayout;
  abrName_ = new QLineEdit(this);
  abrName_->setObjectName("abrName");
  abrName_->setMaxLength(30);
  text2_ = new QLineEdit(this);
  text2_->setObjectName("Text2");
  text2_->setReadOnly(true);
  text2_->setCursor(Qt::PointingHandCursor);
  searchRow->addWidget(abrName_);
  searchRow->addWidget(text2_);
  layout->addLayout(searchRow);
  auto* buttons = new QHBoxLayout;
  goNear_ = new QPushButton("Go Near", this);
  goNear_->setObjectName("GoNear");
  buttons->addWidget(goNear_);
  buttons->addWidget(makeTutorialButton());
  buttons->addStretch();
  buttons->addWidget(makeFlag());
  buttons->addWidget(makeHelpButton("Command3"));
  buttons->addWidget(makeCloseButton("QUIT", "Close"));
  layout->addLayout(buttons);
  makeShade();

  addHelpTarget(gensindx_, "KR019S0101");
  abrName_->installEventFilter(this);
  text2_->installEventFilter(this);

  connect(abrName_, &QLineEdit::textEdited, this, [this](const QString& t) {
    handle("abrName.InteractiveChange", [&] { searchChanged(t, abrName_->cursorPosition()); });
  });
  connect(abrName_, &QLineEdit::returnPressed, this, [this] { handle("abrName.KeyPress", [&] { text2Click(); }); });
  connect(goNear_, &QPushButton::clicked, this, [this] { handle("GoNear.Click", [&] { goNear(); }); });
  connect(gensindx_, &QListWidget::itemDoubleClicked, this,
          [this] { handle("GENSindx.DblClick", [&] { genusDoubleClick(); }); });
}

void KR619S01::onLoad() {
  prepareSession(ctx(), krprocs::standardTrap(ctx()));
}

void KR619S01::onInit() {
  session::Store& vars = ctx().vars;
  vars.set("getoutprog", false);
  vars.set("goscreen1", false);
  QString caption = kCaption;
  if (registeredVersion(ctx()) != kFormatVersion) {
    ctx().prompter.tell(Icon::Question, "Warning", versionWarning(caption));
  } else {
    setWindowTitle(caption + "   Prog.Version:-  " + kProgramVersion);
  }
  for (const char* name : {"gens", "divs", "adding", "genuscd", "genus", "info", "divdesc"}) vars.create(name);
  vars.set("initno", kInitNo);
  vars.set("initchar", kInitChar);
  serchrecno_ = 1;
  fillgens();
  if (gensindx_->count() > 0) gensindx_->setCurrentRow(0);
  if (ui::vars::flag(vars, "tutison")) primeTutorial();
  progVersion_ = kProgramVersion;
}

void KR619S01::primeTutorial() {
  session::Store& vars = ctx().vars;
  data::TutorialStart t = data::primeTutorial(ctx().data, programFolder(vars), vars.num("tutorno"));
  vars.set("stepno", t.stepno);
  vars.set("altlangno", t.altlangno);
  vars.set("olangname", t.languageFound ? t.languageName : ui::vars::text(vars, "initchar").toStdString());
  ctx().prompter.tell(Icon::Question, "Reminder,,,",
                      {"A Tutorial has been primed", "",
                       "In the NEXT screen to appear, Click on the Tutorial Icon to begin"});
}

void KR619S01::fillgens() {
  UI_STEP("fillgens");
  gens_ = data::fillgens(ctx().data, ctx().vars.num("initno"), ui::vars::flag(ctx().vars, "hybgfield"));
  storeGens();
  int selected = gensindx_->currentRow();
  gensindx_->clear();
  for (const auto& row : gens_) gensindx_->addItem(QString::fromStdString(row.display));
  if (selected < 0 || selected >= gensindx_->count()) selected = 0;
  gensindx_->setCurrentRow(selected);
}

void KR619S01::storeGens() {
  session::Array& a = ctx().vars.createArray("gens", gens_.size(), 3);
  for (size_t i = 0; i < gens_.size(); ++i) a.setRow(i + 1, {gens_[i].display, gens_[i].code, gens_[i].prefix});
}

int KR619S01::selectedRow() const {
  int r = gensindx_->currentRow();
  return r < 0 ? 0 : r + 1;
}

void KR619S01::searchChanged(const QString& text, int cursor) {
  if (editing_) return;
  editing_ = true;
  QString kept = text.left(cursor);
  while (kept.startsWith(' ')) kept.remove(0, 1);
  abrName_->setText(kept);
  abrName_->setCursorPosition(static_cast<int>(kept.size()));
  editing_ = false;
  data::GenusMatch m = data::lookUpGenus(ctx().data, kept.toStdString());
  serchrecno_ = m.recno;
  text2_->setText(m.matched ? QString::fromStdString(m.name) : QString());
}

void KR619S01::text2Click() {
  if (text2_->text().isEmpty()) {
    abrName_->setFocus();
    return;
  }
  addGenus(serchrecno_);
}

void KR619S01::addGenus(uint32_t recno) {
  xbase::WorkArea& gen = ctx().data.area("gendata");
  if (recno < 1 || recno > gen.recCount()) {
    abrName_->setFocus();
    return;
  }
  gen.go(recno);
  std::string name = gen.get("genus").str();
  double code = gen.get("genuscd").num();
  QString trimmed = QString::fromStdString(std::string(xbase::trim(name)));
  if (data::genusHasHierarchy(ctx().data, code)) {
    ctx().prompter.tell(Icon::Question, "Information",
                        {"Genus:- " + QString::fromStdString(name), "", "This Genus is already included in the list"});
    return;
  }
  if (!ctx().prompter.confirm(Icon::Question, "Decide...",
                              {"Genus:- " + trimmed, "", "Do you wish to add this Genus to the list?"}, Answer::No))
    return;
  UI_STEP("APPEND genstru, specdata: first division");
  data::AddResult r = data::appendNode(ctx().data, data::firstDivision(code), ui::vars::flag(ctx().vars, "hasSEQ"));
  if (r.refusal) {
    ui::tell(ctx().prompter, *r.refusal, this);
    return;
  }
  fillgens();
}

uint32_t KR619S01::viewer(uint32_t startRecno) {
  GenusBrowser browser(ctx().data, startRecno, this);
  browser.exec();
  return browser.currentRecno();
}

void KR619S01::goNear() {
  QString t = abrName_->text().trimmed().toUpper();
  abrName_->setText(t);
  xbase::WorkArea& gen = ctx().data.area("gendata");
  uint32_t current = gen.eof() ? gen.recCount() + 1 : gen.recno();
  uint32_t start = data::goNearPosition(ctx().data, t.toStdString(), current);
  uint32_t chosen = viewer(start);
  serchrecno_ = chosen;
  if (chosen >= 1 && chosen <= gen.recCount()) {
    gen.go(chosen);
    text2_->setText(QString::fromStdString(std::string(xbase::trim(gen.get("genus").str()))));
  } else {
    text2_->clear();
  }
  text2Click();
}

void KR619S01::genusDoubleClick() {
  session::Store& vars = ctx().vars;
  vars.set("adding", false);
  int row = selectedRow();
  if (row == 0 || row > static_cast<int>(gens_.size())) return;
  const data::GenusRow& g = gens_[static_cast<size_t>(row - 1)];
  if (g.code == vars.num("initno")) return;
  vars.set("genuscd", g.code);
  if (!data::genusHasHierarchy(ctx().data, g.code)) {
    ctx().prompter.status("ERROR:- Record not found in GENSTRU", ui::StatusMode::Timed, 2000);
    return;
  }
  vars.set("genus", g.display);
  double remembered = g.code;
  openChild("KR619S02", {}, false);
  if (!data::genusHasHierarchy(ctx().data, remembered)) fillgens();
  unwindCheck();
}

bool KR619S01::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text2_ && event->type() == QEvent::MouseButtonRelease) {
    handle("Text2.Click", [&] { text2Click(); });
    return true;
  }
  if (watched == abrName_ && event->type() == QEvent::FocusIn) {
    QTimer::singleShot(0, abrName_, &QLineEdit::selectAll);
  }
  return ui::Form::eventFilter(watched, event);
}

void KR619S01::onDestroy() { endSession(ctx()); }

}  // namespace kr619
