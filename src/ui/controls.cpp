#include "ui/controls.h"

#include <QApplication>
#include <QDrag>
#include <QFocusEvent>
#include <QMetaMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/pictures.h"

namespace ui {

CloseButton::CloseButton(const QString& name, const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setObjectName(name);
}

void CloseButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    rightDown_ = true;
    e->accept();
    return;
  }
  QPushButton::mousePressEvent(e);
}

void CloseButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    bool inside = rect().contains(e->position().toPoint());
    if (rightDown_ && inside) emit rightClicked();
    rightDown_ = false;
    e->accept();
    return;
  }
  QPushButton::mouseReleaseEvent(e);
}

void CloseButton::wheelEvent(QWheelEvent* e) {
  e->accept();
  emit wheelTurned();
}

HelpButton::HelpButton(const QString& name, const QString& tooltip, QWidget* parent) : QPushButton(parent) {
  setObjectName(name);
  setToolTip(tooltip);
  setAccessibleName(tooltip);
  setIcon(pictures::question());
  setIconSize(QSize(24, 24));
  connect(this, &QPushButton::clicked, this, &HelpButton::startDrag);
}

QDrag* HelpButton::makeDrag() {
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  mime->setData(kHelpMime, objectName().toUtf8());
  drag->setMimeData(mime);
  // Only the cursor follows the mouse: the no-drop cursor until a control
  // that explains itself accepts the drop, then the bullseye.
  QPixmap nothing(1, 1);
  nothing.fill(Qt::transparent);
  drag->setPixmap(nothing);
  drag->setDragCursor(pictures::noDropCursor(), Qt::IgnoreAction);
  drag->setDragCursor(pictures::bullseyeCursor(), Qt::CopyAction);
  return drag;
}

void HelpButton::startDrag() { makeDrag()->exec(Qt::CopyAction); }

void HelpButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    e->accept();
    startDrag();
    return;
  }
  QPushButton::mousePressEvent(e);
}

void HelpButton::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    startDrag();
    return;
  }
  QPushButton::keyPressEvent(e);
}

namespace {
QPixmap shadePicture() {
  QPixmap p(64, 64);
  p.fill(QColor(40, 40, 48, 150));
  QPainter painter(&p);
  painter.setPen(QColor(255, 255, 255, 40));
  for (int i = -64; i < 64; i += 8) painter.drawLine(i, 0, i + 64, 64);
  return p;
}
}  // namespace

WindowShade::WindowShade(QWidget* parent) : QLabel(parent) {
  setObjectName("lbImage");
  setPixmap(shadePicture());
  setScaledContents(true);
  setAttribute(Qt::WA_TranslucentBackground);
  cover(false);
}

void WindowShade::cover(bool on) {
  move(0, 0);
  if (on && parentWidget()) {
    resize(parentWidget()->size());
    raise();
    show();
  } else {
    resize(10, 10);
    hide();
  }
}

void WindowShade::mousePressEvent(QMouseEvent* e) {
  e->accept();
  emit clickedByUser();
}

bool isEnterKey(const QKeyEvent& e) {
  if (e.key() == Qt::Key_Return) return e.modifiers() == Qt::NoModifier;
  if (e.key() == Qt::Key_Enter) return (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  return false;
}

ControlEvents* ControlEvents::of(QWidget* control) {
  if (auto* existing = control->findChild<ControlEvents*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  auto* events = new ControlEvents(control);
  control->installEventFilter(events);
  return events;
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusOut: {
      Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
      if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) emit left();
      break;
    }
    case QEvent::FocusIn: emit entered(); break;
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      if (isEnterKey(*k) && isSignalConnected(QMetaMethod::fromSignal(&ControlEvents::enterPressed))) {
        emit enterPressed();
        return true;
      }
      if (k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier &&
          isSignalConnected(QMetaMethod::fromSignal(&ControlEvents::spacePressed))) {
        emit spacePressed();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (isSignalConnected(QMetaMethod::fromSignal(&ControlEvents::clicked))) {
        emit clicked();
        return true;
      }
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ui
