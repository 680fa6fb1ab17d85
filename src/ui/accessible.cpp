#include "ui/accessible.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ui {

namespace {

// The name last taken from a label, so that a later pass knows the name is
// its own to replace.
constexpr const char* kNameFromLabel = "kr619NameFromLabel";

bool isBoxOrList(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The first control of a layout item: the widget itself, or the first
// control of a nested layout; none for a spacer.
QWidget* firstControl(QLayoutItem* item) {
  if (!item) return nullptr;
  if (QWidget* w = item->widget()) return w;
  if (QLayout* inner = item->layout()) return inner->count() > 0 ? firstControl(inner->itemAt(0)) : nullptr;
  return nullptr;
}

void nameBy(QLabel* label, QWidget* control) {
  if (!label || !control || !isBoxOrList(control) || label->buddy() || label->text().isEmpty()) return;
  const QString taken = control->property(kNameFromLabel).toString();
  if (!control->accessibleName().isEmpty() && control->accessibleName() != taken) return;
  control->setAccessibleName(label->text());
  control->setProperty(kNameFromLabel, label->text());
}

void walk(QLayout* layout) {
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    for (int i = 0; i < grid->count(); ++i) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      if (auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget()))
        nameBy(label, firstControl(grid->itemAtPosition(row, column + columns)));
    }
  } else {
    for (int i = 0; i + 1 < layout->count(); ++i)
      if (auto* label = qobject_cast<QLabel*>(layout->itemAt(i)->widget()))
        nameBy(label, firstControl(layout->itemAt(i + 1)));
  }
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* inner = layout->itemAt(i)->layout()) walk(inner);
}

}  // namespace

void nameFromLabels(QWidget* screen) {
  if (QLayout* layout = screen->layout()) walk(layout);
}

void describe(QWidget* control, const QString& name, const QString& description) {
  control->setAccessibleName(name);
  if (!description.isEmpty()) control->setAccessibleDescription(description);
}

}  // namespace ui
