#include "ui/lists.h"

#include <QListWidget>

namespace ui {

int selectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> chosen = list->selectedItems();
  return chosen.isEmpty() ? 0 : list->row(chosen.first()) + 1;
}

}  // namespace ui
