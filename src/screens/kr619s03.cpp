#include "screens/kr619s03.h"

#include <QVBoxLayout>

#include "data/division/add.h"
#include "screens/divisionboxes.h"
#include "session/store.h"
#include "ui/controls.h"
#include "ui/dispatcher.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/tell.h"
#include "ui/vars.h"

namespace kr619 {

KR619S03::KR619S03(ui::Context& ctx, QWidget* parent, const QVariantList& args)
    : ui::Form(ctx, "KR619S03", parent) {
  addcd_ = args.value(0).toString().trimmed().toUpper() == "SUB" ? "SUB" : "TOP";
  dadcd_ = addcd_ == "SUB" ? args.value(1).toDouble() : 0;
  dadText_ = args.value(2).toString();
  build();
}

void KR619S03::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  DivisionHead head = addDivisionHead(layout, this);
  modemsg_ = head.modemsg;
  genus_ = head.genus;
  dad_ = ui::readOnlyBox("DAD", this);
  dadLabel_ = ui::label("lblDAD", "PARENT Category Description", this);
  head.grid->addWidget(dadLabel_, 1, 0);
  head.grid->addWidget(dad_, 1, 1);

  boxes_ = addDivisionBoxes(layout, this, "Category/Division Description (75 characters max)",
                            "Classification Group (8 characters max) - Also used in Global Editing screens KR100S30");

  add_ = ui::button("ADD", "Add", this);
  addFootRow(layout, {add_});

  connectHandler(ui::ControlEvents::of(boxes_.divDesc), &ui::ControlEvents::left, "DivDesc.LostFocus",
                 &KR619S03::descriptionLeft);
  connectHandler(ui::ControlEvents::of(boxes_.abrdesc), &ui::ControlEvents::left, "abrdesc.LostFocus",
                 &KR619S03::groupCodeLeft);
  connectHandler(add_, &QPushButton::clicked, "ADD.Click", &KR619S03::addClick);
}

bool KR619S03::hasSEQ() { return ui::vars::flag(ctx().vars, "hasSEQ"); }

void KR619S03::onInit() {
  genus_->setText(ui::vars::text(ctx().vars, "genus"));
  if (addcd_ == "SUB") {
    modemsg_->setText("ADDING a Plant Sub-Category or Sub-Division");
    dad_->setText(dadText_);
  } else {
    modemsg_->setText("ADDING a Plant Category or Division");
    dad_->hide();
    dadLabel_->hide();
  }
  boxes_.divDesc->setFocus();
  if (!hasSEQ()) boxes_.abrdesc->setEnabled(false);
}

void KR619S03::descriptionLeft() {
  data::DescriptionDefaults d = data::descriptionDefaults(boxes_.entry(), boxes_.abrdesc->isEnabled());
  if (d.species) boxes_.species->setText(QString::fromStdString(*d.species));
  if (d.abrdesc) boxes_.abrdesc->setText(QString::fromStdString(*d.abrdesc));
}

void KR619S03::groupCodeLeft() {
  if (!boxes_.abrdesc->isEnabled()) return;
  boxes_.abrdesc->setText(QString::fromStdString(data::normaliseGroupCode(boxes_.abrdesc->text().toStdString())));
}

void KR619S03::addClick() {
  UI_STEP("Add: checks, then APPEND genstru, specdata");
  data::DivisionPlace place{ctx().vars.num("genuscd"), addcd_ == "SUB", dadcd_};
  data::AddResult out = data::addDivision(ctx().data, place, boxes_.entry(), hasSEQ());
  if (out.refusal) {
    ui::tell(ctx().prompter, *out.refusal, this);
    return;
  }
  added_ = true;
  close();
}

ui::Form* makeKR619S03(ui::Context& ctx, QWidget* parent, const QVariantList& args) {
  return new KR619S03(ctx, parent, args);
}

}  // namespace kr619
