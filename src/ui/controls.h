// The standard controls every screen carries: the close button with its
// gestures, the help button that is dragged onto a control, and the window
// shade that covers a screen while its child is open; and the signals for
// what any control reports only as events.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QString>

class QDrag;
class QKeyEvent;

namespace ui {

// A close button that reports a click, a right-click and a turn of the
// mouse wheel over it as separate signals.
class CloseButton : public QPushButton {
  Q_OBJECT
 public:
  CloseButton(const QString& name, const QString& caption, QWidget* parent);

 signals:
  void rightClicked();
  void wheelTurned();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  bool rightDown_ = false;
};

// The mime type a help drag carries; its data is the dragged button's name.
inline constexpr const char* kHelpMime = "application/x-kr619-help";

// The help button: pressing it starts a drag at once (a click from the
// keyboard does too); dropping it on a control that accepts help asks for
// that control's help text.
class HelpButton : public QPushButton {
  Q_OBJECT
 public:
  HelpButton(const QString& name, const QString& tooltip, QWidget* parent);
  // Starts the drag; returns when it ends.
  void startDrag();
  // The drag startDrag() runs, with the button's name and its two cursors.
  QDrag* makeDrag();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

// The window shade (`lbImage`): a picture stretched over the whole screen.
class WindowShade : public QLabel {
  Q_OBJECT
 public:
  explicit WindowShade(QWidget* parent);
  // true covers the screen, false shrinks the shade to 10 by 10 and hides it.
  void cover(bool on);

 signals:
  void clickedByUser();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
};

// Enter or Return without a modifier (the keypad's Enter carries one).
bool isEnterKey(const QKeyEvent& e);

// Signals for what a control reports only as events, so that a screen can
// connect them to its handlers like any other signal.
class ControlEvents : public QObject {
  Q_OBJECT
 public:
  // The signals of `control`, made on first use and owned by it.
  static ControlEvents* of(QWidget* control);

 signals:
  // The focus moved on to another control of the screen; not the window
  // losing the focus to another window or to a pop-up menu.
  void left();
  // The mouse button was released over the control; the release goes no
  // further while a handler is connected.
  void clicked();
  // The focus came into the control.
  void entered();
  // Enter or Return was pressed in the control (no modifier but the
  // keypad's); while a handler is connected the key goes no further, so
  // that it is the control's own meaning and nothing else.
  void enterPressed();
  // The space bar was pressed without a modifier; while a handler is
  // connected the key goes no further (Ctrl+Space still toggles a list's
  // selection).
  void spacePressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace ui
