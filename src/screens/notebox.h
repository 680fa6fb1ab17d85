// The note box of the notes editor and the surf board: plain text whose web
// addresses show as links that a click follows while links are enabled,
// dropped text placed at the nearest word boundary, a right-click reported
// to the screen instead of a menu; and the Source box, whose text is
// dragged out into the note.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QSyntaxHighlighter;

namespace kr100 {

class NoteBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit NoteBox(QWidget* parent);

  void setLinksEnabled(bool on);
  bool linksEnabled() const { return links_; }
  // The web address under box position `pos`, with its start and end.
  std::optional<std::pair<int, int>> linkAt(int pos) const;
  // The box position nearest to a drop at `point` (viewport coordinates)
  // that is not inside a word.
  int dropPosition(const QPoint& point) const;
  // Puts `text` in at box position `pos`, as one step of undo.
  void insertAt(int pos, const QString& text);

  // A drop of the help button on the box (its events go to the viewport,
  // which the screen does not watch).
  std::function<void()> onHelpDrop;

 signals:
  void rightClicked();
  void linkClicked(const QString& address);

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  QSyntaxHighlighter* highlighter_ = nullptr;
  bool links_ = true;
  QPoint pressedAt_;
  bool pressedOnLink_ = false;
};

// The pattern of a web address in a note.
const QString& webAddressPattern();

// The Source box: shows one reference; pressing and moving the mouse drags
// its text out, and `dragEnded` follows the drop.
class SourceBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit SourceBox(QWidget* parent);
  // Selects the whole text and drags it (webtools' dragger).
  void dragOut();

 signals:
  void dragEnded();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QPoint pressedAt_;
  bool pressed_ = false;
};

}  // namespace kr100
