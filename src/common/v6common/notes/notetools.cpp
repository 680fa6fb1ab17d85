/*
 * Works out selections, searches, insertions and position mappings on a note's text without
 * touching any editor widget. Each function takes the text and a caret position and returns a new
 * value, so no state is kept between calls. Positions count from 0 in the stored note, where a
 * line break may take two characters, while the box counts one. A caller therefore converts with
 * the mapping functions at the end before and after using the others on box positions.
 */
#include "common/v6common/notes/notetools.h"

#include <algorithm>

namespace v6common::notes {

namespace {

const QChar CR('\r');
const QChar LF('\n');
const QChar Blank(' ');

QString trimBlanks(const QString& s) {
  int from = 0, to = static_cast<int>(s.size());
  while (from < to && s[from] == Blank) ++from;
  while (to > from && s[to - 1] == Blank) --to;
  return s.mid(from, to - from);
}

QString trimRightBlanks(const QString& s) {
  int to = static_cast<int>(s.size());
  while (to > 0 && s[to - 1] == Blank) --to;
  return s.left(to);
}

int len(const QString& s) { return static_cast<int>(s.size()); }

// 1-based position of the last `c` in `s`, 0 when none.
int lastPos(const QString& s, QChar c) { return static_cast<int>(s.lastIndexOf(c)) + 1; }

// Cuts `s` at each `c` in turn, keeping the longer side as the old rule
// judged it: the part before when the break lies past the middle.
QString cutAt(QString s, QChar c) {
  // The length is taken anew after each cut, because the middle moves with it. For "ab\rhttp" the
  // break gives x = 3 and 6 > 7 fails, so "http" stays; for "ab\rcd" 6 > 5 holds and "ab" stays.
  // Each round removes at least the break itself, so the loop ends.
  int n = len(s);
  for (int i = static_cast<int>(s.indexOf(c)); i >= 0; i = static_cast<int>(s.indexOf(c))) {
    int x = i + 1;
    s = 2 * x > n ? s.left(i) : s.mid(x);
    n = len(s);
  }
  return s;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c.isMark(); }

}  // namespace

std::optional<Selection> wordAtCaret(const QString& note, int p) {
  const QString t = trimRightBlanks(note);
  const int L = len(t);
  p = std::max(p, 0);
  const QString left = t.left(p);
  const QString right = p < L ? t.mid(p) : QString();
  int s = 0;
  if (left.contains(LF))
    s = std::max(lastPos(left, LF), lastPos(left, Blank));
  else
    s = std::max(lastPos(left, CR), lastPos(left, Blank));
  // A caret in the trailing blanks makes this negative, which brings the end back to L. With "ab
  // cd" and three blanks, p = 8 and L = 5: s is 3, e is -3, and the length is 8 - 3 - 3 = 2,
  // selecting "cd".
  int e = L - p;
  for (int i = 0; i < len(right); ++i)
    if (right[i] == Blank || right[i] == CR) {
      e = i;
      break;
    }
  const int length = p + e - s;
  if (length <= 0) return std::nullopt;
  return Selection{s, length};
}

QString cleanedSelection(const QString& selected) { return cutAt(cutAt(trimBlanks(selected), CR), LF); }

WebAddress previousWebAddress(const QString& note, int p) {
  static const QString scheme = QStringLiteral("http://");
  const int L = len(note);
  // A position of 0 or one past the text means searching back from the end.
  if (p <= 0 || p > L) p = L;
  WebAddress out;
  int x = static_cast<int>(note.left(p).lastIndexOf(scheme));
  if (x < 0) {
    // Set before the second search, so it is also true when the note holds no address at all.
    out.wrapped = true;
    x = static_cast<int>(note.lastIndexOf(scheme));
    if (x < 0) return out;
  }
  int end = L;
  for (int i = x; i < L; ++i)
    if (note[i] == CR || note[i] == Blank) {
      end = i;
      break;
    }
  out.found = true;
  out.address = note.mid(x, end - x);
  out.selection = {x, end - x};
  return out;
}

FindForward findForward(const QString& note, int p, const QString& find) {
  FindForward out;
  // Filled in before the early return, so the caller gets the trimmed text even when nothing is
  // searched.
  out.findText = trimBlanks(find);
  if (p <= 0) p = 1;
  if (out.findText.isEmpty() || p + 1 >= len(note)) return out;
  // Starting at p + 1 passes over a match that begins at the caret: with p = 4 and a match at 4,
  // the search starts at 5.
  const int i = static_cast<int>(note.indexOf(out.findText, p + 1, Qt::CaseInsensitive));
  if (i >= 0) out.match = Selection{i, len(out.findText)};
  return out;
}

std::optional<Selection> findBackward(const QString& note, int p, const QString& find) {
  const QString f = trimBlanks(find);
  if (p <= 0) p = len(trimBlanks(note));
  if (f.isEmpty()) return std::nullopt;
  // A match reaching past p is cut off and does not count: in "rose rose" with p = 7, the text
  // searched is "rose ro" and the match is at 0.
  const int i = static_cast<int>(note.left(p).lastIndexOf(f, -1, Qt::CaseInsensitive));
  if (i < 0) return std::nullopt;
  return Selection{i, len(f)};
}

std::optional<QString> firstNumber(const QString& selected) {
  int i = 0;
  const int n = len(selected);
  // Only 0 to 9 count, so digits of other scripts end a run. "Bed 007a" gives "007".
  auto digit = [&](int k) { return selected[k] >= '0' && selected[k] <= '9'; };
  while (i < n && !digit(i)) ++i;
  if (i == n) return std::nullopt;
  int j = i;
  while (j < n && digit(j)) ++j;
  return selected.mid(i, j - i);
}

QString insertFileName(const QString& note, int p, const QString& path) {
  if (p <= 0) return note + path;
  // Only the tail loses its trailing blanks; the part before the caret stays as it is. If p lies
  // beyond the trimmed text, the tail is empty.
  return note.left(p) + path + CR + trimRightBlanks(note).mid(p);
}

int wordBoundary(const QString& text, int p) {
  const int n = len(text);
  p = std::clamp(p, 0, n);
  // Only a position with word characters on both sides needs moving; the ends of the text are
  // tested first so that neither index leaves it.
  if (p == 0 || p == n || !isWordChar(text[p - 1]) || !isWordChar(text[p])) return p;
  int start = p, end = p;
  while (start > 0 && isWordChar(text[start - 1])) --start;
  while (end < n && isWordChar(text[end])) ++end;
  // In "rose", p = 2 is two from either end and goes to 0, while p = 3 goes to 4.
  return p - start <= end - p ? start : end;
}

QString noteFromBox(const QString& box) {
  QString out = box;
  // Qt's text documents can hand over a paragraph break as U+2029. It must become a line feed
  // before the next step, which widens line feeds to pairs, or it would end up as a lone line
  // feed.
  out.replace(QChar(0x2029), LF);
  out.replace(LF, QStringLiteral("\r\n"));
  return out;
}

QString boxFromNote(const QString& note) {
  QString out;
  out.reserve(note.size());
  for (int i = 0; i < len(note); ++i) {
    if (note[i] == CR) {
      out += LF;
      if (i + 1 < len(note) && note[i + 1] == LF) ++i;
    } else {
      out += note[i];
    }
  }
  return out;
}

int noteToBox(const QString& note, int notePos) {
  notePos = std::clamp(notePos, 0, len(note));
  int box = 0;
  // The line feed of a pair adds nothing, so in "a\r\nb" note positions 2 and 3 both map to box
  // position 2.
  for (int i = 0; i < notePos; ++i)
    if (!(note[i] == LF && i > 0 && note[i - 1] == CR)) ++box;
  return box;
}

int boxToNote(const QString& note, int boxPos) {
  int box = 0, i = 0;
  const int n = len(note);
  while (i < n && box < boxPos) {
    // A pair is stepped over whole, so the result never falls between its two characters: in
    // "a\r\nb" box position 2 gives 3. A position past the end gives the note's length.
    if (note[i] == CR && i + 1 < n && note[i + 1] == LF) ++i;
    ++i;
    ++box;
  }
  return i;
}

}  // namespace v6common::notes
