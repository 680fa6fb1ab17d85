#include "ui/readonly.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui {

namespace {

// Keeps the box's base colour that of the window behind it.
class ReadOnlyLook : public QObject {
 public:
  explicit ReadOnlyLook(QWidget* box) : QObject(box) {
    box->installEventFilter(this);
    follow(box);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) follow(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  static void follow(QWidget* box) {
    QPalette p = box->palette();
    bool changed = false;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      if (p.color(g, QPalette::Base) == p.color(g, QPalette::Window)) continue;
      p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
      changed = true;
    }
    if (changed) box->setPalette(p);  // the change comes back here once, and finds nothing to do
  }
};

}  // namespace

void makeReadOnly(QLineEdit* box) {
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::StrongFocus);
  new ReadOnlyLook(box);
}

void makeReadOnly(QPlainTextEdit* box) {
  box->setReadOnly(true);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box->setFocusPolicy(Qt::StrongFocus);
  box->setTabChangesFocus(true);
  new ReadOnlyLook(box);
}

}  // namespace ui
