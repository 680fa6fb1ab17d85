#include "screens/kr619s04.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "data/division_delete.h"
#include "data/division_notes.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "ui/vars.h"
#include "xbase/strings.h"

namespace kr619 {

using ui::Answer;
using ui::Icon;

namespace {

QLineEdit* box(const char* name, int limit, QWidget* parent) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(name);
  if (limit > 0) {
    b->setMaxLength(limit);
  } else {
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  return b;
}

QLabel* label(const char* name, const char* caption, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

QString trimmedRight(const std::string& s) { return QString::fromStdString(std::string(xbase::trimRight(s))); }

}  // namespace

KR619S04::KR619S04(ui::Context& ctx, QWidget* parent) : ui::Form(ctx, "KR619S04", parent) {
  setModal(true);
  build();
}

void KR619S04::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  modemsg_ = box("modemsg", 0, this);
  layout->addWidget(modemsg_);
  auto* grid = new QGridLayout;
  genus_ = box("genus", 0, this);
  grid->addWidget(label("lblGenus", "Genus", this), 0, 0);
  grid->addWidget(genus_, 0, 1);
  layout->addLayout(grid);

  divDesc_ = box("DivDesc", static_cast<int>(data::kDescriptionLimit), this);
  divDesc_->setMinimumWidth(480);
  layout->addWidget(label("lblDivDesc", "Division Description (75 characters max)", this));
  layout->addWidget(divDesc_);
  abrdesc_ = box("abrdesc", static_cast<int>(data::kGroupCodeWidth), this);
  layout->addWidget(label(
      "lblabrdesc", "Classification Group (8 characters max) - For use in Global Editing screens KR100S30", this));
  layout->addWidget(abrdesc_);
  species_ = box("SPECIES", static_cast<int>(data::kAbbreviationLimit), this);
  layout->addWidget(label("lblSPECIES", "Abbreviated description (30 characters max)", this));
  layout->addWidget(species_);
  layout->addWidget(
      label("lblNote", "Do not enter brackets, Hortiva Vantor will do this for you in screens and reports", this));
  notes_ = new QPlainTextEdit(this);
  notes_->setObjectName("SPknowledg");
  notes_->setReadOnly(true);
  notes_->setEnabled(false);
  layout->addWidget(label("lblSPknowledg", "Notes about this Classification Group", this));
  layout->addWidget(notes_);

  auto* buttons = new QHBoxLayout;
  change_ = button("CHANGE", "Save", this);
  delete_ = button("DELETE", "Delete", this);
  editNotes_ = button("EDITdivNotes", "Edit Notes", this);
  buttons->addWidget(change_);
  buttons->addWidget(delete_);
  buttons->addWidget(editNotes_);
  buttons->addWidget(makeTutorialButton());
  buttons->addStretch();
  buttons->addWidget(makeFlag());
  buttons->addWidget(makeCloseButton("cmdClose", "Close"));
  layout->addLayout(buttons);
  makeShade();
  // Enter in a box does not press a button: the group-code rule runs only
  // when the focus really moves on.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  for (QLineEdit* b : {divDesc_, abrdesc_, species_}) {
    QString routine = b->objectName() + ".InteractiveChange";
    connect(b, &QLineEdit::textEdited, this, [this, routine] { handle(routine, [&] { typed(); }); });
  }
  abrdesc_->installEventFilter(this);
  connect(change_, &QPushButton::clicked, this, [this] { handle("CHANGE.Click", [&] { saveClick(); }); });
  connect(delete_, &QPushButton::clicked, this, [this] { handle("DELETE.Click", [&] { deleteClick(); }); });
  connect(editNotes_, &QPushButton::clicked, this,
          [this] { handle("EDITdivNotes.Click", [&] { editNotesClick(); }); });
}

bool KR619S04::hasSEQ() { return ui::vars::flag(ctx().vars, "hasSEQ"); }

double KR619S04::genuscd() { return ctx().vars.num("genuscd"); }

data::DivisionEntry KR619S04::entry() const {
  return {divDesc_->text().toStdString(), abrdesc_->text().toStdString(), species_->text().toStdString()};
}

void KR619S04::onInit() {
  UI_STEP("remember the node and its companion row");
  stored_ = data::rememberDivision(ctx().data, hasSEQ());
  modemsg_->setText("Editing an EXISTING Plant Division");
  genus_->setText(ui::vars::text(ctx().vars, "genus"));
  // A longer description written elsewhere is shown whole rather than cut
  // by the box, so that a Save cannot shorten it unasked.
  QString desc = trimmedRight(stored_.oDivDesc);
  if (desc.size() > divDesc_->maxLength()) divDesc_->setMaxLength(static_cast<int>(desc.size()));
  divDesc_->setText(desc);
  if (hasSEQ()) {
    abrdesc_->setText(QString::fromStdString(stored_.oabrdesc));
  } else {
    abrdesc_->setEnabled(false);
  }
  species_->setText(trimmedRight(stored_.oSpecies));
  notes_->setPlainText(QString::fromStdString(stored_.notes));
  ctx().vars.set("spknowledg", stored_.notes);
  divDesc_->setFocus();
  change_->hide();
}

void KR619S04::typed() { change_->show(); }

void KR619S04::groupCodeLeft() {
  if (!abrdesc_->isEnabled()) return;
  data::GroupCodeExit e = data::leaveGroupCode(abrdesc_->text().toStdString());
  abrdesc_->setText(QString::fromStdString(e.text));
  if (e.changed) change_->show();
}

void KR619S04::focusOn(data::DivisionBox b) {
  switch (b) {
    case data::DivisionBox::Description: divDesc_->setFocus(); break;
    case data::DivisionBox::GroupCode: abrdesc_->setFocus(); break;
    case data::DivisionBox::Abbreviation: species_->setFocus(); break;
  }
}

void KR619S04::saveClick() {
  UI_STEP("Save: checks, then REPLACE genstru, specdata");
  std::optional<data::DivisionMessage> refusal =
      data::saveDivision(ctx().data, genuscd(), stored_, entry(), hasSEQ());
  if (refusal) {
    QStringList lines;
    for (const auto& l : refusal->lines) lines << QString::fromStdString(l);
    ctx().prompter.tell(Icon::Exclamation, QString::fromStdString(refusal->title), lines);
    if (refusal->focus) focusOn(*refusal->focus);
    return;
  }
  change_->hide();
}

void KR619S04::deleteClick() {
  if (!ctx().prompter.confirm(Icon::Stop, "Confirmation Required", {"Do you wish to delete this Category/Division"},
                              Answer::No)) {
    ctx().prompter.tell(Icon::Exclamation, "Operation Cancelled", {"Category/Division was NOT deleted"});
    divDesc_->setFocus();
    return;
  }
  UI_STEP("DELETE genstru, specdata; plants back to no division");
  data::DeleteDivisionOutcome out = data::deleteDivision(ctx().data, genuscd(), stored_);
  if (out.refusal) {
    QStringList lines;
    for (const auto& l : out.refusal->lines) lines << QString::fromStdString(l);
    ctx().prompter.tell(Icon::Exclamation, QString::fromStdString(out.refusal->title), lines);
    return;
  }
  deleted_ = true;
  ctx().prompter.tell(Icon::Exclamation, "Operation successful", {"Record has been deleted"});
  close();
}

void KR619S04::editNotesClick() {
  if (saveShowing() &&
      !ctx().prompter.confirm(Icon::Question, "Warning",
                              {"Your changes have not been saved", "", "Do you wish to continue "}, Answer::No))
    return;
  data::fillNotesExchange(ctx().vars, stored_.notes, divDesc_->text().toStdString());
  openChild("KR100S09", {"Division"}, false);
  {
    UI_STEP("REPLACE specdata.spknowledg WITH info");
    if (std::optional<std::string> notes = data::storeAcceptedNotes(ctx().vars, ctx().data, stored_.oSrecno)) {
      stored_.notes = *notes;
      notes_->setPlainText(QString::fromStdString(*notes));
    }
  }
  unwindCheck();
}

bool KR619S04::confirmClose() {
  if (!saveShowing()) return true;
  return ctx().prompter.confirm(
      Icon::Question, "Warning",
      {"Your changes have not been saved", "", "Do you wish to continue (changes will not be saved)"}, Answer::No);
}

bool KR619S04::eventFilter(QObject* watched, QEvent* event) {
  if (watched == abrdesc_ && event->type() == QEvent::FocusOut) {
    Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
    if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
      handle("abrdesc.LostFocus", [&] { groupCodeLeft(); });
  }
  return ui::Form::eventFilter(watched, event);
}

// Escape and the window's own close box act as a click on Close, so that
// unsaved changes are never dropped without the question.
void KR619S04::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    closeClick();
    return;
  }
  ui::Form::keyPressEvent(e);
}

void KR619S04::closeEvent(QCloseEvent* e) {
  if (e->spontaneous()) {
    bool go = true;
    handle("QueryUnload", [&] { go = confirmClose(); });
    if (!go) {
      e->ignore();
      return;
    }
  }
  ui::Form::closeEvent(e);
}

ui::Form* makeKR619S04(ui::Context& ctx, QWidget* parent, const QVariantList&) { return new KR619S04(ctx, parent); }

}  // namespace kr619
