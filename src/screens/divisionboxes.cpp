#include "screens/divisionboxes.h"

#include "ui/accessible.h"
#include "ui/named.h"

namespace kr619 {

DivisionHead addDivisionHead(QVBoxLayout* layout, QWidget* parent) {
  DivisionHead h;
  h.modemsg = ui::readOnlyBox("modemsg", parent);
  ui::describe(h.modemsg, "Mode");
  layout->addWidget(h.modemsg);
  h.grid = new QGridLayout;
  h.genus = ui::readOnlyBox("genus", parent);
  h.grid->addWidget(ui::label("lb_Genus", "Genus", parent), 0, 0);
  h.grid->addWidget(h.genus, 0, 1);
  layout->addLayout(h.grid);
  return h;
}

DivisionBoxes addDivisionBoxes(QVBoxLayout* layout, QWidget* parent, const char* descriptionCaption,
                               const char* groupCodeCaption) {
  DivisionBoxes b;
  b.divDesc = ui::entryBox(data::kDescriptionBox, static_cast<int>(data::kDescriptionLimit), parent);
  b.divDesc->setMinimumWidth(480);
  layout->addWidget(ui::label("lblDivDesc", descriptionCaption, parent));
  layout->addWidget(b.divDesc);
  b.abrdesc = ui::entryBox(data::kGroupCodeBox, static_cast<int>(data::kGroupCodeWidth), parent);
  layout->addWidget(ui::label("lblabrdesc", groupCodeCaption, parent));
  layout->addWidget(b.abrdesc);
  b.species = ui::entryBox(data::kAbbreviationBox, static_cast<int>(data::kAbbreviationLimit), parent);
  layout->addWidget(ui::label("lblSPECIES", "Abbreviated description (30 characters max)", parent));
  layout->addWidget(b.species);
  layout->addWidget(ui::label(
      "lblNote", "Do not enter brackets, Hortiva Vantor will do this for you in screens and reports", parent));
  return b;
}

data::DivisionEntry DivisionBoxes::entry() const {
  return {divDesc->text().toStdString(), abrdesc->text().toStdString(), species->text().toStdString()};
}

}  // namespace kr619
