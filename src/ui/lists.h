// A list's selected row as the user sees it: the row drawn selected, not
// the row that merely has the keyboard's cursor. Ctrl+click or Ctrl+Space
// clear the selection and leave the cursor where it was; a row then no
// longer counts as selected.
#pragma once

class QListWidget;

namespace ui {

// 1-based; 0 when no row is shown selected.
int selectedRow(const QListWidget* list);

}  // namespace ui
