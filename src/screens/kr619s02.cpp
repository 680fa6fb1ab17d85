#include "screens/kr619s02.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "data/divisionlist/opennode.h"
#include "data/sentinels.h"
#include "screens/divisionsreport.h"
#include "screens/kr619startend.h"
#include "session/store.h"
#include "ui/accessible.h"
#include "ui/controls.h"
#include "ui/dispatcher.h"
#include "ui/lists.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/qtreportwriter.h"
#include "ui/tell.h"
#include "ui/vars.h"

namespace kr619 {

using ui::Answer;
using ui::Icon;

KR619S02::KR619S02(ui::Context& ctx, QWidget* parent) : ui::Form(ctx, "KR619S02", parent) { build(); }

KR619S02::~KR619S02() = default;

void KR619S02::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);

  auto* genusRow = new QHBoxLayout;
  genus_ = ui::readOnlyBox("genus", this);
  genusRow->addWidget(ui::label("Label2", "Genus", this));
  genusRow->addWidget(genus_, 1);
  layout->addLayout(genusRow);

  auto* listRow = new QHBoxLayout;
  divsindx_ = ui::named(new QListWidget(this), "divsindx");
  divsindx_->setMinimumSize(460, 320);
  // The levels are shown by leading blanks: a fixed pitch keeps them even.
  divsindx_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ui::describe(divsindx_, "Division list",
               "Enter, Space or a double-click opens the selected division for editing");
  listRow->addWidget(divsindx_, 1);
  auto* nudgeColumn = new QVBoxLayout;
  nudgeColumn->addStretch();
  QLabel* nudgeLabel = ui::label("Label3", "Nudge", this);
  nudgeLabel->setAlignment(Qt::AlignHCenter);
  shufleup_ = ui::pictureButton("Shufleup", style()->standardIcon(QStyle::SP_ArrowUp), "Nudge up", this);
  shufleup_->setAccessibleDescription("Moves the selected line up the listing order, before its previous sibling");
  shufledown_ = ui::pictureButton("Shufledown", style()->standardIcon(QStyle::SP_ArrowDown), "Nudge down", this);
  shufledown_->setAccessibleDescription("Moves the selected line down the listing order, after its next sibling");
  QLabel* orderLabel = ui::label("Label4", "Listing Order", this);
  orderLabel->setAlignment(Qt::AlignHCenter);
  nudgeColumn->addWidget(nudgeLabel);
  nudgeColumn->addWidget(shufleup_);
  nudgeColumn->addWidget(shufledown_);
  nudgeColumn->addWidget(orderLabel);
  nudgeColumn->addStretch();
  listRow->addLayout(nudgeColumn);
  layout->addLayout(listRow);

  layout->addWidget(ui::label("Label1", "Double click on a line to edit", this));

  adddiv_ = ui::button("adddiv", "Add Division", this);
  addsub_ = ui::button("ADDSUB", "Add Sub Division", this);
  prtPreview_ = ui::button("prtPreview", "Preview", this);
  prtPrint_ = ui::button("PrtPrint", "Print", this);
  doPrint_ = ui::button("DoPrint", "DoPrint", this);
  addFootRow(layout, {adddiv_, addsub_, prtPreview_, prtPrint_, doPrint_});

  connectHandler(shufleup_, &QPushButton::clicked, "Shufleup.Click", [this] { nudge(data::NudgeDirection::Up); });
  connectHandler(shufledown_, &QPushButton::clicked, "Shufledown.Click",
                 [this] { nudge(data::NudgeDirection::Down); });
  connectHandler(divsindx_, &QListWidget::itemDoubleClicked, "divsindx.DblClick", &KR619S02::divsDoubleClick);
  connectHandler(ui::ControlEvents::of(divsindx_), &ui::ControlEvents::enterPressed, "divsindx.KeyPress",
                 &KR619S02::divsDoubleClick);
  connectHandler(ui::ControlEvents::of(divsindx_), &ui::ControlEvents::spacePressed, "divsindx.KeyPress",
                 &KR619S02::divsDoubleClick);
  connectHandler(adddiv_, &QPushButton::clicked, "adddiv.Click", &KR619S02::adddivClick);
  connectHandler(addsub_, &QPushButton::clicked, "ADDSUB.Click", &KR619S02::addsubClick);
  connectHandler(prtPreview_, &QPushButton::clicked, "prtPreview.Click", [this] { printClick(kPreview); });
  connectHandler(prtPrint_, &QPushButton::clicked, "PrtPrint.Click", [this] { printClick(kPrint); });
  connectHandler(doPrint_, &QPushButton::clicked, "DoPrint.Click", &KR619S02::doPrintClick);
}

void KR619S02::onInit() {
  printx_ = kPreview;
  genus_->setText(ui::vars::text(ctx().vars, "genus"));
  rebuild(1);
  doPrint_->hide();
  bool offered = data::nudgingOffered(ctx().data);
  shufleup_->setEnabled(offered);
  shufledown_->setEnabled(offered);
  divsindx_->setFocus();
}

double KR619S02::genuscd() { return ui::vars::number(ctx().vars, "genuscd"); }

int KR619S02::selectedRow() const { return ui::selectedRow(divsindx_); }

ui::ReportWriter& KR619S02::writer() {
  if (writer_) return *writer_;
  if (!qtWriter_) qtWriter_ = std::make_unique<ui::QtReportWriter>(ctx().vars, this);
  return *qtWriter_;
}

void KR619S02::filldivs() { rebuild(selectedRow()); }

void KR619S02::rebuild(int selected) {
  UI_STEP("filldivs");
  session::Store& vars = ctx().vars;
  divs_ = data::filldivs(ctx().data, genuscd(), data::initno(vars));
  data::storeDivs(vars, divs_);
  divsindx_->clear();
  for (const auto& row : divs_) divsindx_->addItem(QString::fromStdString(row.display));
  divsindx_->setCurrentRow(data::selectionAfterRebuild(selected, divsindx_->count()) - 1);
}

void KR619S02::nudge(data::NudgeDirection dir) {
  UI_STEP("nudge: REPLACE genstru.seq");
  data::Nudge n = data::nudge(ctx().data, genuscd(), divs_, selectedRow(), dir);
  if (n.refusal) ui::tell(ctx().prompter, *n.refusal, this);
  // Moved here, or changed by another program: the list is built again.
  if (n.result != data::NudgeResult::Moved && n.result != data::NudgeResult::Changed) return;
  filldivs();
  if (n.result == data::NudgeResult::Moved) divsindx_->setCurrentRow(data::rowOfNode(divs_, n.soncd) - 1);
}

void KR619S02::divsDoubleClick() {
  const data::DivRow* node = data::nodeOnRow(divs_, selectedRow());
  if (!node) return;
  const data::DivRow r = *node;  // a copy: the list is built again before the handler ends
  UI_STEP("GO genstru; SEEK specdata gcxsc");
  data::EditTarget t = data::locateForEdit(ctx().data, genuscd(), r);
  if (t.refusal) {
    ui::tell(ctx().prompter, *t.refusal, this);
    if (!t.nodeListed) filldivs();
    return;
  }
  if (t.companion == data::CompanionState::Deleted) {
    bool fix = ctx().prompter.confirm(
        Icon::Question, "ERROR:- not found in SPECDATA",
        {"ERROR: Part of this record has been deleted", "", "Do you wish to allow Hortiva Vantor to fix this error"},
        Answer::Yes);
    if (!fix) {
      ui::tell(ctx().prompter, data::recoveryRefused(), this);
      return;
    }
    UI_STEP("RECALL specdata");
    data::recallCompanion(ctx().data, t);
    ctx().prompter.tell(Icon::Exclamation, "Confirmation", {"Record in SPECDATA has been reactivated"});
  }
  data::positionForEdit(ctx().data, t);
  ctx().vars.set("adding", false);
  openChild("KR619S04", {}, false);
  filldivs();
  // The last node was deleted: the genus list rebuilds itself without it.
  if (divs_.front().none()) {
    close();
    return;
  }
  unwindCheck();
}

void KR619S02::adddivClick() {
  if (selectedRow() == 0) return;
  ctx().vars.set("adding", true);
  openChild("KR619S03", {QString("TOP"), 0.0, QString()}, false);
  filldivs();
  unwindCheck();
}

void KR619S02::addsubClick() {
  const data::DivRow* node = data::nodeOnRow(divs_, selectedRow());
  if (!node) return;
  const data::DivRow r = *node;  // a copy: the list is built again before the handler ends
  if (auto no = data::checkAddBelow(r, ui::vars::text(ctx().vars, "supportSite").toStdString())) {
    ui::tell(ctx().prompter, *no, this);
    return;
  }
  ctx().vars.set("adding", true);
  openChild("KR619S03", {QString("SUB"), r.soncd, QString::fromStdString(r.description())}, false);
  filldivs();
  unwindCheck();
}

void KR619S02::printClick(int printx) {
  printx_ = printx;
  doPrint_->click();
}

void KR619S02::doPrintClick() { printDivisions(ctx(), divs_, printx_, writer()); }

ui::Form* makeKR619S02(ui::Context& ctx, QWidget* parent, const QVariantList&) { return new KR619S02(ctx, parent); }

}  // namespace kr619
