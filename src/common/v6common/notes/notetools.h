// The small tools the notes editor runs on a note's text, its caret and its
// selection, as operations on plain values. A note separates its lines by a
// carriage return and a line feed; text pasted from elsewhere may hold
// either alone, and the tools treat the two separately. Positions count the
// note's characters: an insertion point is the number of characters before
// the caret (0 to the note's length), a selection its insertion point and
// its length.
#pragma once

#include <QString>
#include <optional>

namespace v6common::notes {

struct Selection {
  int start = 0;   // characters before the first selected one
  int length = 0;
  bool operator==(const Selection&) const = default;
};

// The word around insertion point `p`: from the last blank or line break
// before the caret to the next blank or carriage return after it. Nothing
// when that is empty.
std::optional<Selection> wordAtCaret(const QString& note, int p);

// A selected text cut down to its longer side of each carriage return, then
// of each line feed, so that a web address selected with a line break
// around it comes out whole. Blanks around the selection go first.
QString cleanedSelection(const QString& selected);

struct WebAddress {
  bool found = false;
  QString address;
  Selection selection;
  bool wrapped = false;  // the search went on from the end of the note
};

// The last "http://" address that starts and ends its scheme before `p`
// (0: the end of the note); when there is none, the search wraps to the
// end of the note. The address ends at a carriage return, a blank or the
// end of the note.
WebAddress previousWebAddress(const QString& note, int p);

struct FindForward {
  QString findText;                  // the find text without surrounding blanks
  std::optional<Selection> match;
};

// The next occurrence of `find` (ignoring case) after the character just
// past insertion point `p`, so that a repeated search moves on from its
// match. No wrap-around.
FindForward findForward(const QString& note, int p, const QString& find);

// The last occurrence of `find` (ignoring case) that ends before `p`
// (0: the end of the note, counted without its surrounding blanks).
std::optional<Selection> findBackward(const QString& note, int p, const QString& find);

// The first run of decimal digits in `selected`, leading zeros kept.
std::optional<QString> firstNumber(const QString& selected);

// The note with `path` inserted at `p` and a carriage return after it, the
// rest of the note without its trailing blanks; at 0 the path is appended.
QString insertFileName(const QString& note, int p, const QString& path);

// The word boundary nearest to `p`, where dropped text goes so that it never
// lands in the middle of a word; between two equally near, the earlier.
int wordBoundary(const QString& text, int p);

// The note box shows each line break as one character: a carriage return
// and line feed pair, or either alone. These map positions between the box's
// text (line breaks as "\n") and the note's (line breaks as stored).
QString noteFromBox(const QString& box);     // each "\n" becomes "\r\n"
QString boxFromNote(const QString& note);    // each line break becomes "\n"
int noteToBox(const QString& note, int notePos);
int boxToNote(const QString& note, int boxPos);

}  // namespace v6common::notes
