#include "screens/kr619s04.h"

#include <QVBoxLayout>

#include "common/v6common/framework/pendingchanges.h"
#include "data/division/delete.h"
#include "data/division/notes.h"
#include "screens/divisionboxes.h"
#include "session/store.h"
#include "ui/controls.h"
#include "ui/dispatcher.h"
#include "ui/named.h"
#include "ui/prompter.h"
#include "ui/readonly.h"
#include "ui/tell.h"
#include "ui/vars.h"
#include "xbase/strings.h"

namespace kr619 {

using ui::Answer;
using ui::Icon;

namespace {

QString trimmedRight(const std::string& s) { return QString::fromStdString(std::string(xbase::trimRight(s))); }

}  // namespace

KR619S04::KR619S04(ui::Context& ctx, QWidget* parent) : ui::Form(ctx, "KR619S04", parent) { build(); }

void KR619S04::build() {
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  DivisionHead head = addDivisionHead(layout, this);
  modemsg_ = head.modemsg;
  genus_ = head.genus;

  boxes_ = addDivisionBoxes(layout, this, "Division Description (75 characters max)",
                            "Classification Group (8 characters max) - For use in Global Editing screens KR100S30");
  // Display only: read as any read-only box is, changed through Edit Notes.
  notes_ = ui::named(new QPlainTextEdit(this), "SPknowledg");
  ui::makeReadOnly(notes_);
  layout->addSpacing(fontMetrics().height() / 2);  // the label belongs to the box below, not the note above
  layout->addWidget(ui::label("lblSPknowledg", "Notes about this Classification Group", this));
  layout->addWidget(notes_);

  change_ = ui::button("CHANGE", "Save", this);
  delete_ = ui::button("DELETE", "Delete", this);
  editNotes_ = ui::button("EDITdivNotes", "Edit Notes", this);
  addFootRow(layout, {change_, delete_, editNotes_});

  for (QLineEdit* b : {boxes_.divDesc, boxes_.abrdesc, boxes_.species})
    connectHandler(b, &QLineEdit::textEdited, b->objectName() + ".InteractiveChange", &KR619S04::typed);
  connectHandler(ui::ControlEvents::of(boxes_.abrdesc), &ui::ControlEvents::left, "abrdesc.LostFocus",
                 &KR619S04::groupCodeLeft);
  connectHandler(change_, &QPushButton::clicked, "CHANGE.Click", &KR619S04::saveClick);
  connectHandler(delete_, &QPushButton::clicked, "DELETE.Click", &KR619S04::deleteClick);
  connectHandler(editNotes_, &QPushButton::clicked, "EDITdivNotes.Click", &KR619S04::editNotesClick);
}

bool KR619S04::hasSEQ() { return ui::vars::flag(ctx().vars, "hasSEQ"); }

double KR619S04::genuscd() { return ctx().vars.num("genuscd"); }

void KR619S04::onInit() {
  UI_STEP("remember the node and its companion row");
  stored_ = data::rememberDivision(ctx().data, hasSEQ());
  modemsg_->setText("Editing an EXISTING Plant Division");
  genus_->setText(ui::vars::text(ctx().vars, "genus"));
  // A longer description written elsewhere is shown whole rather than cut
  // by the box, so that a Save cannot shorten it unasked.
  QString desc = trimmedRight(stored_.oDivDesc);
  if (desc.size() > boxes_.divDesc->maxLength()) boxes_.divDesc->setMaxLength(static_cast<int>(desc.size()));
  boxes_.divDesc->setText(desc);
  if (hasSEQ()) {
    boxes_.abrdesc->setText(QString::fromStdString(stored_.oabrdesc));
  } else {
    boxes_.abrdesc->setEnabled(false);
  }
  boxes_.species->setText(trimmedRight(stored_.oSpecies));
  notes_->setPlainText(QString::fromStdString(stored_.notes));
  ctx().vars.set("spknowledg", stored_.notes);
  boxes_.divDesc->setFocus();
  change_->hide();
  // The register asks before it closes the dialog with typing in it.
  auto* pending = new v6common::PendingChanges(*this, [this] {
    return QStringList{boxes_.divDesc->text(), boxes_.abrdesc->text(), boxes_.species->text()};
  });
  for (QLineEdit* b : {boxes_.divDesc, boxes_.abrdesc, boxes_.species}) pending->watch(b);
}

void KR619S04::typed() { change_->show(); }

void KR619S04::groupCodeLeft() {
  if (!boxes_.abrdesc->isEnabled()) return;
  data::GroupCodeExit e = data::leaveGroupCode(boxes_.abrdesc->text().toStdString());
  boxes_.abrdesc->setText(QString::fromStdString(e.text));
  if (e.changed) change_->show();
}

void KR619S04::saveClick() {
  UI_STEP("Save: checks, then REPLACE genstru, specdata");
  if (std::optional<data::Refusal> no = data::saveDivision(ctx().data, genuscd(), stored_, boxes_.entry(), hasSEQ())) {
    ui::tell(ctx().prompter, *no, this);
    return;
  }
  change_->hide();
  if (auto* pending = v6common::PendingChanges::of(*this)) pending->saved();
}

void KR619S04::deleteClick() {
  if (!ctx().prompter.confirm(Icon::Stop, "Confirmation Required", {"Do you wish to delete this Category/Division"},
                              Answer::No)) {
    ui::tell(ctx().prompter, data::deletionDeclined(), this);
    return;
  }
  UI_STEP("DELETE genstru, specdata; plants back to no division");
  data::DeleteResult out = data::deleteDivision(ctx().data, genuscd(), stored_);
  if (out.refusal) {
    ui::tell(ctx().prompter, *out.refusal, this);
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
  data::fillNotesExchange(ctx().vars, stored_.notes, boxes_.divDesc->text().toStdString());
  openChild("KR100S09", {"Division"}, false);
  UI_STEP("REPLACE specdata.spknowledg WITH info");
  if (std::optional<std::string> notes = data::storeAcceptedNotes(ctx().vars, ctx().data, stored_.oSrecno)) {
    stored_.notes = *notes;
    notes_->setPlainText(QString::fromStdString(*notes));
  }
  unwindCheck();
}

bool KR619S04::confirmClose() {
  if (!saveShowing()) return true;
  return ctx().prompter.confirm(
      Icon::Question, "Warning",
      {"Your changes have not been saved", "", "Do you wish to continue (changes will not be saved)"}, Answer::No);
}

ui::Form* makeKR619S04(ui::Context& ctx, QWidget* parent, const QVariantList&) { return new KR619S04(ctx, parent); }

}  // namespace kr619
