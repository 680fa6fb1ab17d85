/*
 * Turns plain text into a note box whose addresses can be clicked, plus a read-only box whose text
 * can be dragged away. One regular expression drives both the painting of links and the lookup by
 * position, so what looks like a link is what answers a click. A press arms a click, and the
 * release completes it by emitting a signal; opening the address is left to the receiver. Drops
 * pass a chain of checks: help button first, then cases left to Qt, then foreign text put in at a
 * word boundary.
 */
#include "screens/notebox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCursor>

#include "common/v6common/notes/notetools.h"
#include "screens/webtools.h"
#include "ui/controls.h"

namespace kr100 {

const QString& webAddressPattern() {
  // A scheme or "www." and everything up to a blank, a line break or a
  // character that cannot stand in an address; a full stop or comma at
  // the end belongs to the sentence.
  static const QString p = QStringLiteral(R"((?:(?:https?|ftp)://|www\.)[^\s<>"]*[^\s<>".,;:!?)\]'])");
  return p;
}

namespace {

// Compiled once and shared by the highlighter and linkAt. Case is ignored through the option here;
// the pattern string alone does not carry that.
const QRegularExpression& addressRe() {
  static const QRegularExpression re(webAddressPattern(), QRegularExpression::CaseInsensitiveOption);
  return re;
}

// Paints the addresses of each line as links; the text and its undo stay
// untouched.
class LinkHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;
  bool on = true;

 protected:
  void highlightBlock(const QString& text) override {
    // Qt clears a block's formats before each call, so returning early is what removes the link
    // colours on a rehighlight.
    if (!on) return;
    QTextCharFormat link;
    link.setForeground(QColor(0, 0, 238));
    link.setFontUnderline(true);
    for (auto it = addressRe().globalMatch(text); it.hasNext();) {
      QRegularExpressionMatch m = it.next();
      setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), link);
    }
  }
};

}  // namespace

NoteBox::NoteBox(QWidget* parent) : QPlainTextEdit(parent) {
  highlighter_ = new LinkHighlighter(document());
  setTabChangesFocus(false);
  // Without tracking, move events come only while a button is held, and the hand cursor would not
  // appear on hovering.
  viewport()->setMouseTracking(true);
}

void NoteBox::setLinksEnabled(bool on) {
  links_ = on;
  // The flag must change before the rehighlight, which reads it for each block. The cast holds
  // because the constructor puts nothing but a LinkHighlighter in this field.
  static_cast<LinkHighlighter*>(highlighter_)->on = on;
  highlighter_->rehighlight();
  // The mouse may be resting on a link; this drops the hand cursor without waiting for the next
  // move.
  viewport()->setCursor(Qt::IBeamCursor);
}

// Matches within the one block holding `pos`, then converts back to document positions. With a
// block starting at 100 and a match at 4 to 19, positions 104 to 118 hit and the result is (104,
// 119); the end is exclusive.
std::optional<std::pair<int, int>> NoteBox::linkAt(int pos) const {
  QTextBlock block = document()->findBlock(pos);
  if (!block.isValid()) return std::nullopt;
  const int inBlock = pos - block.position();
  for (auto it = addressRe().globalMatch(block.text()); it.hasNext();) {
    QRegularExpressionMatch m = it.next();
    if (inBlock >= m.capturedStart() && inBlock < m.capturedEnd())
      return std::make_pair(block.position() + static_cast<int>(m.capturedStart()),
                            block.position() + static_cast<int>(m.capturedEnd()));
  }
  return std::nullopt;
}

void NoteBox::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  emit rightClicked();
}

void NoteBox::mousePressEvent(QMouseEvent* e) {
  pressedOnLink_ = false;
  if (links_ && e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier) {
    pressedAt_ = e->position().toPoint();
    // Only a plain left press arms a click. With Ctrl or Shift held it stays an ordinary editing
    // press.
    pressedOnLink_ = linkAt(cursorForPosition(pressedAt_).position()).has_value();
  }
  QPlainTextEdit::mousePressEvent(e);
}

void NoteBox::mouseReleaseEvent(QMouseEvent* e) {
  QPlainTextEdit::mouseReleaseEvent(e);
  if (!pressedOnLink_ || e->button() != Qt::LeftButton) return;
  pressedOnLink_ = false;
  QPoint at = e->position().toPoint();
  // Moving this far makes the gesture a selection or a drag, not a click.
  if ((at - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) return;
  // The link is looked up again at the release point, so a press on a link released just beside it
  // emits nothing.
  if (auto link = linkAt(cursorForPosition(at).position()))
    emit linkClicked(toPlainText().mid(link->first, link->second - link->first));
}

void NoteBox::mouseMoveEvent(QMouseEvent* e) {
  bool overLink = links_ && linkAt(cursorForPosition(e->position().toPoint()).position()).has_value();
  viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
  QPlainTextEdit::mouseMoveEvent(e);
}

int NoteBox::dropPosition(const QPoint& point) const {
  return v6common::notes::wordBoundary(toPlainText(), cursorForPosition(point).position());
}

void NoteBox::insertAt(int pos, const QString& text) {
  QTextCursor c(document());
  c.setPosition(pos);
  c.insertText(text);
  c.setPosition(pos + static_cast<int>(text.size()));
  // The edit ran on a separate cursor; this puts the box's own caret behind the inserted text.
  setTextCursor(c);
}

void NoteBox::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasFormat(ui::kHelpMime)) {
    if (onHelpDrop) e->acceptProposedAction();
    else e->ignore();
    return;
  }
  QPlainTextEdit::dragEnterEvent(e);
}

void NoteBox::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasFormat(ui::kHelpMime)) {
    if (onHelpDrop) e->acceptProposedAction();
    return;
  }
  QPlainTextEdit::dragMoveEvent(e);
}

void NoteBox::dropEvent(QDropEvent* e) {
  const QMimeData* mime = e->mimeData();
  if (mime->hasFormat(ui::kHelpMime)) {
    e->acceptProposedAction();
    if (onHelpDrop) onHelpDrop();
    return;
  }
  if (!mime->hasText() || isReadOnly()) {
    QPlainTextEdit::dropEvent(e);
    return;
  }
  // A drag from within the box moves its text, as the box always did.
  if (e->source() == this || e->source() == viewport()) {
    QPlainTextEdit::dropEvent(e);
    return;
  }
  // Reporting a copy keeps a source that offered a move from deleting its own text.
  e->setDropAction(Qt::CopyAction);
  e->accept();
  insertAt(dropPosition(e->position().toPoint()), mime->text());
  setFocus();
}

SourceBox::SourceBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // Turns off QLineEdit's own dragging of a selection, leaving mouseMoveEvent as the one place a
  // drag starts.
  setDragEnabled(false);
}

void SourceBox::dragOut() {
  selectAll();
  dragText(this, text());
  // Emitted also when the drag was cancelled or refused, since dragText returns no result.
  emit dragEnded();
}

void SourceBox::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  pressedAt_ = e->position().toPoint();
  QLineEdit::mousePressEvent(e);
}

void SourceBox::mouseMoveEvent(QMouseEvent* e) {
  if (pressed_ && (e->buttons() & Qt::LeftButton) && !text().isEmpty() &&
      (e->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
    // Cleared before the drag, because dragOut does not return until it ends and a move arriving
    // meanwhile could start a second one.
    pressed_ = false;
    dragOut();
    return;
  }
  QLineEdit::mouseMoveEvent(e);
}

}  // namespace kr100
