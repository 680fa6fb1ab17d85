// The notes editor's text tools on plain values: each tool's cases in one
// table, the positions counted in characters of the note.
#include <gtest/gtest.h>

#include "common/v6common/notes/notetools.h"

namespace {

using namespace v6common::notes;

using Sel = std::optional<Selection>;

Sel sel(int start, int length) { return Selection{start, length}; }

TEST(NoteTools, WordAtTheCaret) {
  struct Case {
    const char* note;
    int p;
    Sel want;
  } cases[] = {
      {"one two three", 5, sel(4, 3)},               // inside the second word
      {"one two three", 4, sel(4, 3)},               // at its start
      {"one two three", 7, sel(4, 3)},               // at its end
      {"one two three", 0, sel(0, 3)},               // before the first word
      {"one two three", 13, sel(8, 5)},              // at the end of the note
      {"", 0, std::nullopt},                         // an empty note
      {"one   ", 6, sel(0, 3)},                      // past the trimmed end: the last word
      {"a http://x.org/p b", 6, sel(2, 14)},        // an address between blanks
      {"line1\r\nhttp://x.org\r\nend", 10, sel(7, 12)},  // between line breaks
      {"ab\rcd ef", 4, sel(3, 2)},                   // a carriage return alone
      // With a line feed before the caret, a later carriage return does not
      // start the word.
      {"a\nb\rcd", 6, sel(2, 4)},
      {"Grüße aus Köln", 8, sel(6, 3)},              // accented letters count once
  };
  for (const Case& c : cases) EXPECT_EQ(wordAtCaret(QString::fromUtf8(c.note), c.p), c.want) << c.note << " p=" << c.p;
}

TEST(NoteTools, CleanedSelection) {
  const QString a20 = QString(20, 'a'), b5 = QString(5, 'b'), b30 = QString(30, 'b');
  struct Case {
    QString selected;
    QString want;
  } cases[] = {
      {a20 + "\r\n" + b5, a20},   // the break past the middle keeps what is before
      {a20 + "\r\n" + b30, b30},  // before the middle keeps what is after
      {"\nhttp://x.org", "http://x.org"},  // a line feed at the very start
      {"  http://x.org  ", "http://x.org"},
      {"http://x.org \r\nab", "http://x.org "},  // blanks the cut leaves stay
      {"no breaks", "no breaks"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanedSelection(c.selected), c.want) << c.selected.toStdString();
}

TEST(NoteTools, PreviousWebAddressWalksBackAndWraps) {
  const QString note = "see http://a.org/x and\r\nhttp://b.org end";
  WebAddress r = previousWebAddress(note, static_cast<int>(note.size()));
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.address, "http://b.org");
  EXPECT_EQ(r.selection, (Selection{24, 12}));
  EXPECT_FALSE(r.wrapped);
  r = previousWebAddress(note, r.selection.start);
  EXPECT_EQ(r.address, "http://a.org/x");
  EXPECT_EQ(r.selection, (Selection{4, 14}));
  EXPECT_FALSE(r.wrapped);
  r = previousWebAddress(note, r.selection.start);
  EXPECT_EQ(r.address, "http://b.org");
  EXPECT_TRUE(r.wrapped);

  struct Case {
    const char* note;
    int p;
    bool found, wrapped;
    const char* address;
  } cases[] = {
      {"no address here", 0, false, true, ""},
      {"http://a.org", 0, true, false, "http://a.org"},      // from the end at once
      {"x https://a.org HTTP://b.org", 0, false, true, ""},  // only the plain lower-case scheme
      {"x http://a.org", 5, true, true, "http://a.org"},     // the scheme not whole before p
      {"x http://a.org/p\r\nq", 0, true, false, "http://a.org/p"},
      {"x http://a.org/p\nq", 0, true, false, "http://a.org/p\nq"},  // a line feed does not end it
  };
  for (const Case& c : cases) {
    WebAddress w = previousWebAddress(c.note, c.p);
    EXPECT_EQ(w.found, c.found) << c.note;
    EXPECT_EQ(w.wrapped, c.wrapped) << c.note;
    EXPECT_EQ(w.address, QString(c.address)) << c.note;
  }
}

TEST(NoteTools, FindForwardAndBackward) {
  struct Case {
    const char* note;
    int p;
    const char* find;
    Sel forward, backward;
  } cases[] = {
      {"rose garden", 0, "rose", std::nullopt, sel(0, 4)},  // forward skips the first two
      {"xxaaa", 1, "aa", sel(2, 2), std::nullopt},
      {"xxaaa", 2, "aa", sel(3, 2), std::nullopt},           // overlapping matches
      {"xxaaa", 0, "aa", sel(2, 2), sel(3, 2)},
      {"Rose Garden", 1, " GARDEN ", sel(5, 6), std::nullopt},  // trimmed, case ignored
      {"rose garden rose", 12, "rose", std::nullopt, sel(0, 4)},  // from 12 the region starts at 14
      {"abc", 0, "", std::nullopt, std::nullopt},               // an empty find text
      {"abc", 3, "c", std::nullopt, sel(2, 1)},
      {"Köln köln", 1, "KÖLN", sel(5, 4), std::nullopt},
  };
  for (const Case& c : cases) {
    QString note = QString::fromUtf8(c.note), find = QString::fromUtf8(c.find);
    FindForward f = findForward(note, c.p, find);
    EXPECT_EQ(f.match, c.forward) << c.note << " p=" << c.p << " " << c.find;
    EXPECT_EQ(f.findText, find.trimmed());
    EXPECT_EQ(findBackward(note, c.p, find), c.backward) << c.note << " p=" << c.p << " " << c.find;
  }
  // Backward from a match at the very start goes round from the end again.
  EXPECT_EQ(findBackward("rose garden rose", 0, "rose"), sel(12, 4));
}

TEST(NoteTools, FirstNumberAndFileName) {
  EXPECT_EQ(firstNumber("[007]"), QString("007"));
  EXPECT_EQ(firstNumber("ref 12b34"), QString("12"));
  EXPECT_EQ(firstNumber("no digits"), std::nullopt);
  EXPECT_EQ(firstNumber(""), std::nullopt);
  EXPECT_EQ(firstNumber(QString::fromUtf8("٣ 5")), QString("5"));  // decimal digits only

  EXPECT_EQ(insertFileName("abcdef", 3, "/p/f.txt"), "abc/p/f.txt\rdef");
  EXPECT_EQ(insertFileName("abcdef", 0, "/p/f.txt"), "abcdef/p/f.txt");
  EXPECT_EQ(insertFileName("abcdef  ", 6, "/f"), "abcdef/f\r");
  EXPECT_EQ(insertFileName("ab", 2, "/f"), "ab/f\r");
}

TEST(NoteTools, WordBoundaryForDrops) {
  struct Case {
    const char* text;
    int p, want;
  } cases[] = {
      {"hello world", 2, 0}, {"hello world", 3, 5}, {"hello world", 5, 5},  {"hello world", 6, 6},
      {"hello world", 11, 11}, {"ab", 1, 0},      {"", 0, 0},               {"a,b", 1, 1},
      {"Grüße", 3, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(wordBoundary(QString::fromUtf8(c.text), c.p), c.want) << c.text << " " << c.p;
}

TEST(NoteTools, PositionsBetweenBoxAndNote) {
  const QString note = "ab\r\ncd\ref\ngh";
  EXPECT_EQ(boxFromNote(note), "ab\ncd\nef\ngh");
  EXPECT_EQ(noteFromBox("ab\ncd"), "ab\r\ncd");
  // Box positions 0..11 and the note positions they stand for.
  const int notePos[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int b = 0; b <= 11; ++b) {
    EXPECT_EQ(boxToNote(note, b), notePos[b]) << b;
    EXPECT_EQ(noteToBox(note, notePos[b]), b) << b;
  }
  EXPECT_EQ(noteToBox(note, 3), 3);  // between a carriage return and its line feed
}

}  // namespace
