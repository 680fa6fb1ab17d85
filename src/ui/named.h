// Making a screen's controls under the names the framework and the
// scripted runs find them by (`objectName()`: "GENSindx", "cmdClose" ...).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

class QIcon;

namespace ui {

// `control` named `name`.
template <class Control>
Control* named(Control* control, const QString& name) {
  control->setObjectName(name);
  return control;
}

QLabel* label(const QString& name, const QString& caption, QWidget* parent);
QPushButton* button(const QString& name, const QString& caption, QWidget* parent);
// A text box that takes at most `limit` characters.
QLineEdit* entryBox(const QString& name, int limit, QWidget* parent);
// A box that only shows a text (ui/readonly.h).
QLineEdit* readOnlyBox(const QString& name, QWidget* parent);
// A button that shows a picture and no caption: `tip` is its tooltip and
// its name for a screen reader.
QPushButton* pictureButton(const QString& name, const QIcon& picture, const QString& tip, QWidget* parent);

}  // namespace ui
