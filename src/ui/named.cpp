#include "ui/named.h"

namespace ui {

QLabel* label(const QString& name, const QString& caption, QWidget* parent) {
  return named(new QLabel(caption, parent), name);
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
  return named(new QPushButton(caption, parent), name);
}

QLineEdit* entryBox(const QString& name, int limit, QWidget* parent) {
  QLineEdit* box = named(new QLineEdit(parent), name);
  box->setMaxLength(limit);
  return box;
}

QLineEdit* readOnlyBox(const QString& name, QWidget* parent) {
  QLineEdit* box = named(new QLineEdit(parent), name);
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

}  // namespace ui
