// What the add and edit dialogs of a division have in common: the mode
// line, the genus, and the description, group-code and abbreviation boxes
// with their captions and limits.
#pragma once

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/division/entry.h"

namespace kr619 {

QLineEdit* readOnlyBox(const char* name, QWidget* parent);
QLineEdit* entryBox(const char* name, int limit, QWidget* parent);
QLabel* label(const char* name, const char* caption, QWidget* parent);
QPushButton* button(const char* name, const char* caption, QWidget* parent);

// Focus moving to another control of the dialog; not the window losing
// the focus to another window or a pop-up menu.
bool leftForAnotherControl(QEvent* event);

// Escape alone, which the dialogs take as a click on Close.
bool isPlainEscape(const QKeyEvent* event);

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
