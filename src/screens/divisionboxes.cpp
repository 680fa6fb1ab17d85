#include "screens/divisionboxes.h"

#include <QFocusEvent>


namespace kr619 {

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

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

bool leftForAnotherControl(QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
  return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
}

bool isPlainEscape(const QKeyEvent* event) {
  return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
}

DivisionHead addDivisionHead(QVBoxLayout* layout, QWidget* parent) {
  DivisionHead h;
  h.modemsg = readOnlyBox("modemsg", parent);
  layout->addWidget(h.modemsg);
  h.grid = new QGridLayout;
  h.genus = readOnlyBox("genus", parent);
  h.grid->addWidget(label("lblGenus", "Genus", parent), 0, 0);
  h.grid->addWidget(h.genus, 0, 1);
  layout->addLayout(h.grid);
  return h;
}

DivisionBoxes addDivisionBoxes(QVBoxLayout* layout, QWidget* parent, const char* descriptionCaption,
                               const char* groupCodeCaption) {
  DivisionBoxes b;
  b.divDesc = entryBox(data::kDescriptionBox, static_cast<int>(data::kDescriptionLimit), parent);
  b.divDesc->setMinimumWidth(480);
  layout->addWidget(label("lblDivDesc", descriptionCaption, parent));
  layout->addWidget(b.divDesc);
  b.abrdesc = entryBox(data::kGroupCodeBox, static_cast<int>(data::kGroupCodeWidth), parent);
  layout->addWidget(label("lblabrdesc", groupCodeCaption, parent));
  layout->addWidget(b.abrdesc);
  b.species = entryBox(data::kAbbreviationBox, static_cast<int>(data::kAbbreviationLimit), parent);
  layout->addWidget(label("lblSPECIES", "Abbreviated description (30 characters max)", parent));
  layout->addWidget(b.species);
  layout->addWidget(
      label("lblNote", "Do not enter brackets, Hortiva Vantor will do this for you in screens and reports", parent));
  return b;
}

data::DivisionEntry DivisionBoxes::entry() const {
  return {divDesc->text().toStdString(), abrdesc->text().toStdString(), species->text().toStdString()};
}

}  // namespace kr619
