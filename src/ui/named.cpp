#include "ui/named.h"

#include <QIcon>

#include "ui/readonly.h"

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
  makeReadOnly(box);
  return box;
}

QPushButton* pictureButton(const QString& name, const QIcon& picture, const QString& tip, QWidget* parent) {
  QPushButton* b = button(name, QString(), parent);
  b->setIcon(picture);
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  return b;
}

}  // namespace ui
