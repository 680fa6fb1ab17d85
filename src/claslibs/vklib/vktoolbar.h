// The small toolbar of the photo screens: buttons "1", "2", "4" and "3"
// between separators, in that order. The screen that places it gives the
// buttons their work.
#pragma once

#include <QToolBar>
#include <QToolButton>

namespace vklib {

class vktoolbar : public QToolBar {
  Q_OBJECT
 public:
  explicit vktoolbar(QWidget* parent = nullptr);
  // The button captioned `caption`; null when there is none.
  QToolButton* button(const QString& caption) const;
};

}  // namespace vklib
