#include "screens/kr619s03.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/division_add.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "ui/vars.h"

namespace kr619 {

namespace {

QLineEdit* readOnlyBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

QLineEdit* entryBox(const char* name, int limit, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMaxLength(limit);
  return box;
}

QLabel* label(const char* name, const char* caption, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

// Focus moving to another control of the dialog; not the window losing
// the focus to another window or a pop-up menu.
bool leftForAnotherControl(QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
  return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
}

}  // namespace

KR619S03::KR619S03(ui::Context& ctx, QWidget* parent, const QVariantList& args)
    : ui::Form(ctx, "KR619S03", parent) {
  addcd_ = args.value(0).toString().trimmed().toUpper() == "SUB" ? "SUB" : "TOP";
  dadcd_ = addcd_ == "SUB" ? args.value(1).toDouble() : 0;
  dadText_ = args.value(2).toString();
  setModal(true);
  build();
}

void KR619S03::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  modemsg_ = readOnlyBox("modemsg", this);
  layout->addWidget(modemsg_);

  auto* grid = new QGridLayout;
  genus_ = readOnlyBox("genus", this);
  grid->addWidget(label("lblGenus", "Genus", this), 0, 0);
  grid->addWidget(genus_, 0, 1);
  dad_ = readOnlyBox("DAD", this);
  dadLabel_ = label("lblDAD", "PARENT Category Description", this);
  grid->addWidget(dadLabel_, 1, 0);
  grid->addWidget(dad_, 1, 1);
  layout->addLayout(grid);

  divDesc_ = entryBox("DivDesc", static_cast<int>(data::kDescriptionLimit), this);
  divDesc_->setMinimumWidth(480);
  layout->addWidget(label("lblDivDesc", "Category/Division Description (75 characters max)", this));
  layout->addWidget(divDesc_);
  abrdesc_ = entryBox("abrdesc", static_cast<int>(data::kGroupCodeWidth), this);
  layout->addWidget(label(
      "lblabrdesc", "Classification Group (8 characters max) - Also used in Global Editing screens KR100S30", this));
  layout->addWidget(abrdesc_);
  species_ = entryBox("SPECIES", static_cast<int>(data::kAbbreviationLimit), this);
  layout->addWidget(label("lblSPECIES", "Abbreviated description (30 characters max)", this));
  layout->addWidget(species_);
  layout->addWidget(
      label("lblNote", "Do not enter brackets, Hortiva Vantor will do this for you in screens and reports", this));

  auto* buttons = new QHBoxLayout;
  add_ = new QPushButton("Add", this);
  add_->setObjectName("ADD");
  buttons->addWidget(add_);
  buttons->addWidget(makeTutorialButton());
  buttons->addStretch();
  buttons->addWidget(makeFlag());
  buttons->addWidget(makeCloseButton("cmdClose", "Close"));
  layout->addLayout(buttons);
  makeShade();
  // Enter in a box does not press a button: the boxes' leave rules run
  // only when the focus really moves on.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  divDesc_->installEventFilter(this);
  abrdesc_->installEventFilter(this);
  connect(add_, &QPushButton::clicked, this, [this] { handle("ADD.Click", [&] { addClick(); }); });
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
  divDesc_->setFocus();
  if (!hasSEQ()) abrdesc_->setEnabled(false);
}

void KR619S03::descriptionLeft() {
  data::DivisionEntry e{divDesc_->text().toStdString(), abrdesc_->text().toStdString(),
                        species_->text().toStdString()};
  data::DescriptionDefaults d = data::descriptionDefaults(e, abrdesc_->isEnabled());
  if (d.species) species_->setText(QString::fromStdString(*d.species));
  if (d.abrdesc) abrdesc_->setText(QString::fromStdString(*d.abrdesc));
}

void KR619S03::groupCodeLeft() {
  if (!abrdesc_->isEnabled()) return;
  abrdesc_->setText(QString::fromStdString(data::normaliseGroupCode(abrdesc_->text().toStdString())));
}

void KR619S03::addClick() {
  UI_STEP("Add: checks, then APPEND genstru, specdata");
  data::DivisionPlace place{ctx().vars.num("genuscd"), addcd_ == "SUB", dadcd_};
  data::DivisionEntry e{divDesc_->text().toStdString(), abrdesc_->text().toStdString(),
                        species_->text().toStdString()};
  data::AddDivisionOutcome out = data::addDivision(ctx().data, place, e, hasSEQ());
  if (out.refusal) {
    QStringList lines;
    for (const auto& l : out.refusal->lines) lines << QString::fromStdString(l);
    ctx().prompter.tell(ui::Icon::Exclamation, QString::fromStdString(out.refusal->title), lines);
    if (out.refusal->focus) {
      switch (*out.refusal->focus) {
        case data::DivisionBox::Description: divDesc_->setFocus(); break;
        case data::DivisionBox::GroupCode: abrdesc_->setFocus(); break;
        case data::DivisionBox::Abbreviation: species_->setFocus(); break;
      }
    }
    return;
  }
  added_ = true;
  close();
}

bool KR619S03::eventFilter(QObject* watched, QEvent* event) {
  if (watched == divDesc_ && leftForAnotherControl(event)) {
    handle("DivDesc.LostFocus", [&] { descriptionLeft(); });
  } else if (watched == abrdesc_ && leftForAnotherControl(event)) {
    handle("abrdesc.LostFocus", [&] { groupCodeLeft(); });
  }
  return ui::Form::eventFilter(watched, event);
}

// Escape is a click on Close, so the dialog ends through its Destroy steps.
void KR619S03::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    closeClick();
    return;
  }
  ui::Form::keyPressEvent(e);
}

ui::Form* makeKR619S03(ui::Context& ctx, QWidget* parent, const QVariantList& args) {
  return new KR619S03(ctx, parent, args);
}

}  // namespace kr619
