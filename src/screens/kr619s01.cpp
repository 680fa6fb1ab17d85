#include "screens/kr619s01.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "common/krprocs/traps.h"
#include "data/classification/classification.h"
#include "data/sentinels.h"
#include "data/tutorial/prime.h"
#include "screens/genusbrowser.h"
#include "screens/kr619startend.h"
#include "session/store.h"
#include "ui/accessible.h"
#include "ui/controls.h"
#include "ui/dispatcher.h"
#include "ui/lists.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/tell.h"
#include "ui/vars.h"
#include "xbase/strings.h"

namespace kr619 {

using ui::Answer;
using ui::Icon;

KR619S01::KR619S01(ui::Context& ctx, QWidget* parent) : ui::Form(ctx, "KR619S01", parent) { build(); }

void KR619S01::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui::label("Label1", "Genera with Divisions or sub Groups", this));
  gensindx_ = ui::named(new QListWidget(this), "GENSindx");
  gensindx_->setMinimumSize(360, 280);
  layout->addWidget(gensindx_);
  layout->addWidget(ui::label("Label2", "Double click on a line to edit", this));
  layout->addWidget(ui::label("Label3", "To ADD a Genus to above list", this));
  auto* searchRow = new QHBoxLayout;
  abrName_ = ui::entryBox("abrName", 30, this);
  text2_ = ui::readOnlyBox("Text2", this);
  text2_->setCursor(Qt::PointingHandCursor);
  searchRow->addWidget(abrName_);
  searchRow->addWidget(text2_);
  layout->addLayout(searchRow);
  goNear_ = ui::button("GoNear", "Go Near", this);
  addFootRow(layout, {goNear_});

  gensindx_->setAccessibleDescription("Enter or a double-click opens the divisions of the selected genus");
  abrName_->setAccessibleDescription(
      "Typing the first letters of a genus shows it in the box beside; Enter then adds it to the list");
  ui::describe(text2_, "Genus found",
               "The genus the search text finds; a click, or Enter here or in the search box, adds it to the list");
  goNear_->setAccessibleDescription("Opens the list of all genera near the search text; the genus taken there is "
                                    "added to this list");
  connectHandler(abrName_, &QLineEdit::textEdited, "abrName.InteractiveChange",
                 [this] { searchChanged(abrName_->text(), abrName_->cursorPosition()); });
  // Enter in the search box acts as a click on Text2, and nothing else.
  connectHandler(ui::ControlEvents::of(abrName_), &ui::ControlEvents::enterPressed, "abrName.KeyPress",
                 &KR619S01::text2Click);
  connectHandler(ui::ControlEvents::of(text2_), &ui::ControlEvents::enterPressed, "Text2.KeyPress",
                 &KR619S01::text2Click);
  // The search box selects its whole text on entry.
  connect(ui::ControlEvents::of(abrName_), &ui::ControlEvents::entered, abrName_,
          [this] { QTimer::singleShot(0, abrName_, &QLineEdit::selectAll); });
  connectHandler(ui::ControlEvents::of(text2_), &ui::ControlEvents::clicked, "Text2.Click", &KR619S01::text2Click);
  connectHandler(goNear_, &QPushButton::clicked, "GoNear.Click", &KR619S01::goNear);
  connectHandler(gensindx_, &QListWidget::itemDoubleClicked, "GENSindx.DblClick", &KR619S01::genusDoubleClick);
  connectHandler(ui::ControlEvents::of(gensindx_), &ui::ControlEvents::enterPressed, "GENSindx.KeyPress",
                 &KR619S01::genusDoubleClick);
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
  vars.set("initno", data::kInitNo);
  vars.set("initchar", data::kInitChar);
  serchrecno_ = 1;
  setProperty("ProgVersion", kProgramVersion);
  fillgens();
  if (gensindx_->count() > 0) gensindx_->setCurrentRow(0);
  gensindx_->setFocus();  // choosing a genus is what the user comes for
  if (ui::vars::flag(vars, "tutison")) primeTutorial();
}

void KR619S01::primeTutorial() {
  data::primeTutorial(ctx().vars, ctx().data, programFolder(ctx().vars));
  ctx().prompter.tell(Icon::Question, "Reminder,,,",
                      {"A Tutorial has been primed", "",
                       "In the NEXT screen to appear, Click on the Tutorial Icon to begin"});
}

void KR619S01::fillgens() {
  UI_STEP("fillgens");
  gens_ = data::fillgens(ctx().data, ctx().vars.num("initno"), ui::vars::flag(ctx().vars, "hybgfield"));
  data::storeGens(ctx().vars, gens_);
  int selected = selectedRow();
  gensindx_->clear();
  for (const auto& row : gens_) gensindx_->addItem(QString::fromStdString(row.display));
  gensindx_->setCurrentRow(data::selectionAfterFill(selected, gensindx_->count()) - 1);
}

int KR619S01::selectedRow() const { return ui::selectedRow(gensindx_); }

void KR619S01::searchChanged(const QString& text, int cursor) {
  if (editing_) return;
  data::TypeAhead t = data::typeAhead(ctx().data, text.toStdString(), text.left(cursor).toUtf8().size());
  editing_ = true;
  QString kept = QString::fromStdString(t.text);
  abrName_->setText(kept);
  abrName_->setCursorPosition(static_cast<int>(kept.size()));
  editing_ = false;
  serchrecno_ = t.match.recno;
  text2_->setText(t.match.matched ? QString::fromStdString(t.match.name) : QString());
}

void KR619S01::text2Click() {
  if (text2_->text().isEmpty()) {
    abrName_->setFocus();
    return;
  }
  addGenus(serchrecno_);
}

void KR619S01::addGenus(uint32_t recno) {
  data::GenusToAdd g = data::genusToAdd(ctx().data, recno);
  if (!g.found) {
    abrName_->setFocus();
    return;
  }
  if (g.refusal) {
    ui::tell(ctx().prompter, *g.refusal, this);
    return;
  }
  QString name = QString::fromStdString(std::string(xbase::trim(g.name)));
  if (!ctx().prompter.confirm(Icon::Question, "Decide...",
                              {"Genus:- " + name, "", "Do you wish to add this Genus to the list?"}, Answer::No))
    return;
  UI_STEP("APPEND genstru, specdata: first division");
  data::AddResult r = data::addGenus(ctx().data, g.code, ui::vars::flag(ctx().vars, "hasSEQ"));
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
  uint32_t chosen = viewer(data::goNearPosition(ctx().data, t.toStdString()));
  data::GenusMatch m = data::genusAt(ctx().data, chosen);
  serchrecno_ = m.recno;
  text2_->setText(m.matched ? QString::fromStdString(m.name) : QString());
  text2Click();
}

void KR619S01::genusDoubleClick() {
  session::Store& vars = ctx().vars;
  vars.set("adding", false);
  const data::GenusRow* g = data::genusOnRow(gens_, selectedRow(), vars.num("initno"));
  if (!g) return;
  vars.set("genuscd", g->code);
  if (std::optional<data::Refusal> gone = data::checkGenusListed(ctx().data, g->code)) {
    ui::tell(ctx().prompter, *gone, this);
    return;
  }
  vars.set("genus", g->display);
  double remembered = g->code;
  openChild("KR619S02", {}, false);
  if (!data::genusHasHierarchy(ctx().data, remembered)) fillgens();
  unwindCheck();
}

void KR619S01::onDestroy() { endSession(ctx()); }

}  // namespace kr619
