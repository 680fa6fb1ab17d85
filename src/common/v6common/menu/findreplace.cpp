/*
 * Searches and replaces text in whichever kind of Qt text control it is given. The two functions
 * that ask for the texts pass them to findNext and replaceAll, which pick the way by the control's
 * class: edit boxes go through their document and cursor, one-line boxes through their string.
 */
#include "common/v6common/menu/findreplace.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace v6common {

namespace {

template <class Edit>
bool findInEdit(Edit* e, const QString& text) {
  if (e->find(text)) return true;
  QTextCursor c = e->textCursor();
  c.movePosition(QTextCursor::Start);
  e->setTextCursor(c);
  return e->find(text);
}

template <class Edit>
int replaceInEdit(Edit* e, const QString& text, const QString& with) {
  QTextDocument* doc = e->document();
  QTextCursor edit(doc);
  edit.beginEditBlock();
  int n = 0;
  // The search goes on behind the inserted text, so a replacement that contains the text looked
  // for is not replaced again: "a" by "aa" turns "aba" into "aabaa", two replacements.
  for (QTextCursor at = doc->find(text); !at.isNull(); at = doc->find(text, at)) {
    at.insertText(with);
    ++n;
  }
  edit.endEditBlock();
  return n;
}

}  // namespace

bool findNext(QWidget* control, const QString& text) {
  if (text.isEmpty()) return false;
  if (auto* e = qobject_cast<QPlainTextEdit*>(control)) return findInEdit(e, text);
  if (auto* e = qobject_cast<QTextEdit*>(control)) return findInEdit(e, text);
  if (auto* e = qobject_cast<QLineEdit*>(control)) {
    // One past the start of the selection, so that a match just selected is not found again: with
    // "aa" selected at 0 in "aaa", the search begins at 1.
    int from = e->hasSelectedText() ? e->selectionStart() + 1 : e->cursorPosition();
    int at = e->text().indexOf(text, from);
    if (at < 0) at = e->text().indexOf(text);
    if (at < 0) return false;
    e->setSelection(at, static_cast<int>(text.size()));
    return true;
  }
  return false;
}

int replaceAll(QWidget* control, const QString& text, const QString& with) {
  if (text.isEmpty()) return 0;
  // Edits through a document cursor get past the widget's read-only state, so it is asked for
  // here.
  if (auto* e = qobject_cast<QPlainTextEdit*>(control)) return e->isReadOnly() ? 0 : replaceInEdit(e, text, with);
  if (auto* e = qobject_cast<QTextEdit*>(control)) return e->isReadOnly() ? 0 : replaceInEdit(e, text, with);
  if (auto* e = qobject_cast<QLineEdit*>(control)) {
    if (e->isReadOnly()) return 0;
    QString t = e->text();
    int n = static_cast<int>(t.count(text));
    if (n == 0) return 0;
    // Through the box's own editing, so that Undo takes it back.
    e->selectAll();
    e->insert(t.replace(text, with));
    return n;
  }
  return 0;
}

void findInFocus(QWidget* control) {
  if (!control) return;
  bool ok = false;
  QString text = QInputDialog::getText(control->window(), "Find", "Find what:", QLineEdit::Normal, {}, &ok);
  if (ok) findNext(control, text);
}

void replaceInFocus(QWidget* control) {
  if (!control) return;
  bool ok = false;
  QString text = QInputDialog::getText(control->window(), "Replace", "Find what:", QLineEdit::Normal, {}, &ok);
  if (!ok || text.isEmpty()) return;
  QString with = QInputDialog::getText(control->window(), "Replace", "Replace with:", QLineEdit::Normal, {}, &ok);
  // An empty replacement is accepted and deletes the text wherever it occurs; Cancel changes
  // nothing.
  if (ok) replaceAll(control, text, with);
}

}  // namespace v6common
