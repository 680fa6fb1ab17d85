// What a screen reader says for a control. Buttons and labels are named by
// their captions (Qt's own default, so the name follows the caption shown
// in either language). A box or list is named by the label that stands
// before it in its layout: the item before it in a row or column, or the
// cell to its left in a grid. Controls without a caption of their own (a
// picture, a box without a label) are named by the screen.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Names every box and list of `screen` that has no name of its own from
// the label before it. Run again after the captions change: names taken
// from a label follow its new text, names the screen gave stay.
void nameFromLabels(QWidget* screen);

// For a control without a caption: its name and, where its use is not
// plain from the name, a description.
void describe(QWidget* control, const QString& name, const QString& description = {});

}  // namespace ui
