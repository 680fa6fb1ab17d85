// The standard controls every screen carries: the close button with its
// gestures, the help button that is dragged onto a control, and the window
// shade that covers a screen while its child is open.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QString>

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

}  // namespace ui
