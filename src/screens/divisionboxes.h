// What the add and edit dialogs of a division have in common: the mode
// line, the genus, and the description, group-code and abbreviation boxes
// with their captions and limits.
#pragma once

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "data/division/entry.h"

namespace kr619 {

struct DivisionHead {
  QLineEdit* modemsg = nullptr;
  QLineEdit* genus = nullptr;
  // Row 0 holds the genus; a dialog may add rows below it.
  QGridLayout* grid = nullptr;
};

// The mode line and the genus row, appended to `layout`.
DivisionHead addDivisionHead(QVBoxLayout* layout, QWidget* parent);

struct DivisionBoxes {
  QLineEdit* divDesc = nullptr;
  QLineEdit* abrdesc = nullptr;
  QLineEdit* species = nullptr;

  data::DivisionEntry entry() const;
};

// The three entry boxes, each under its caption, then the note on brackets.
// The dialogs word the description and group-code captions differently.
DivisionBoxes addDivisionBoxes(QVBoxLayout* layout, QWidget* parent, const char* descriptionCaption,
                               const char* groupCodeCaption);

}  // namespace kr619
