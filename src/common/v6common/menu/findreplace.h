// Find and Replace of the Edit menu, on the text control that has the
// focus (a one-line box or an edit box).
#pragma once

#include <QString>

class QWidget;

namespace v6common {

// Selects the next occurrence of `text` after the cursor in `control`,
// going round to the start once; false when there is none (or `control`
// holds no text).
bool findNext(QWidget* control, const QString& text);

// Replaces every occurrence of `text` in `control` by `with` as one step
// the control can undo; the number replaced.
int replaceAll(QWidget* control, const QString& text, const QString& with);

// Ask for the texts, then do the above.
void findInFocus(QWidget* control);
void replaceInFocus(QWidget* control);

}  // namespace v6common
