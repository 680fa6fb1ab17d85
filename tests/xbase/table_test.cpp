/*
 * Tests of a table's stored bytes and what comes back from them, then of the text helpers beneath.
 * The table tests work in a temporary folder: they create a table, fill a record buffer through
 * the setters, append it, and read it back through the same handle or a fresh one. A record is a
 * plain string, so several tests also look at or patch its bytes, or rewrite the files on disk and
 * expect an error with a given code. The last tests need no table and cover codepages, text
 * comparison, trimming and short copies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

#include "xbase/codepage.h"
#include "xbase/error.h"
#include "xbase/expr.h"
#include "xbase/strings.h"
#include "xbase/table.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;

namespace {

// One column per field type under test. The fifth value of a spec makes the field nullable, as in
// MAYBE, and the sixth makes a character field binary, as in CODE, whose value comes back as bytes
// with its zero in place.
std::vector<FieldSpec> allTypes() {
  return {
      {"NAME", 'C', 12},          {"QTY", 'N', 8, 2},        {"RATIO", 'F', 10, 3},
      {"OK", 'L'},                {"BORN", 'D'},             {"STAMP", 'T'},
      {"COUNT", 'I'},             {"REAL", 'B', 0, 4},       {"PRICE", 'Y'},
      {"NOTES", 'M'},             {"BLOB", 'W'},             {"SHORT", 'V', 10},
      {"RAW", 'Q', 6},            {"MAYBE", 'N', 5, 0, true}, {"CODE", 'C', 4, 0, false, true},
  };
}

// Reads the record anew on each call, so a check sees what the table holds and not a buffer left
// over from writing.
Value field(Table& t, uint32_t recno, const char* name) {
  std::string rec;
  t.readRecord(recno, rec);
  return t.getValue(rec, t.fieldIndex(name));
}

}  // namespace

// The writing handle is gone at the end of the inner block, so the checks after it depend on what
// a new open finds in the files.
TEST(Table, EveryFieldTypeSurvivesAReopen) {
  TempDir dir;
  auto path = dir / "all.dbf";
  int32_t born = julianDay(1987, 6, 5);
  {
    auto t = Table::create(path, allTypes());
    EXPECT_EQ(t->header().type, kVfpVarchar);  // varchar fields need 0x32
    std::string rec = t->blankRecord();
    // Works on rec by reference, building up one record field by field. MAYBE is left out on
    // purpose of the checks below: record 1 must still show it as null.
    auto set = [&](const char* n, Value v) { t->setValue(rec, t->fieldIndex(n), v); };
    set("NAME", Value::text("Café ½"));
    set("QTY", Value::number(-12.345));
    set("RATIO", Value::number(3.14159));
    set("OK", Value::logical(true));
    set("BORN", Value::date(born));
    set("STAMP", Value::dateTime(born, 13 * 3600000 + 5 * 60000 + 7000));
    set("COUNT", Value::number(-123456));
    set("REAL", Value::number(2.5e-7));
    set("PRICE", Value::number(1234.5678));
    set("NOTES", Value::text(std::string("line one\r\nline two ¾ ") + std::string(300, 'x')));
    set("BLOB", Value::binary(std::string("\x00\x01\xFF", 3)));
    set("SHORT", Value::text("abc"));
    set("RAW", Value::binary("\x01\x02"));
    set("CODE", Value::binary(std::string("AB\x00\x01", 4)));
    EXPECT_EQ(t->appendRecord(rec), 1u);
    EXPECT_EQ(t->appendRecord(t->blankRecord()), 2u);
  }
  auto t = Table::open(path);
  ASSERT_EQ(t->recordCount(), 2u);
  // The width counts bytes of the table's codepage, not of UTF-8: the six characters take six
  // bytes, and six blanks fill the field to 12.
  EXPECT_EQ(field(*t, 1, "NAME"), Value::text("Café ½      "));
  EXPECT_EQ(field(*t, 1, "QTY"), Value::number(-12.35));  // two decimals, rounded half away from zero
  EXPECT_EQ(field(*t, 1, "RATIO"), Value::number(3.142));
  EXPECT_EQ(field(*t, 1, "OK"), Value::logical(true));
  EXPECT_EQ(field(*t, 1, "BORN"), Value::date(born));
  // The time part is milliseconds since midnight: 46800000 for 13 hours, 300000 for 5 minutes and
  // 7000 for 7 seconds make 47107000.
  EXPECT_EQ(field(*t, 1, "STAMP"), Value::dateTime(born, 47107000));
  EXPECT_EQ(field(*t, 1, "COUNT"), Value::number(-123456));
  // The field declares four decimals, yet 2.5e-7 comes back whole: for this type the decimals do
  // not round the stored value.
  EXPECT_EQ(field(*t, 1, "REAL"), Value::number(2.5e-7));
  EXPECT_EQ(field(*t, 1, "PRICE"), Value::number(1234.5678));
  EXPECT_EQ(field(*t, 1, "NOTES"), Value::text(std::string("line one\r\nline two ¾ ") + std::string(300, 'x')));
  EXPECT_EQ(field(*t, 1, "BLOB"), Value::binary(std::string("\x00\x01\xFF", 3)));
  // The variable-length types return the length that was stored, 3 of 10 bytes here and 2 of 6 for
  // RAW below, with no padding added.
  EXPECT_EQ(field(*t, 1, "SHORT"), Value::text("abc"));
  EXPECT_EQ(field(*t, 1, "RAW"), Value::binary("\x01\x02"));
  EXPECT_EQ(field(*t, 1, "CODE"), Value::binary(std::string("AB\x00\x01", 4)));
  EXPECT_TRUE(field(*t, 1, "MAYBE").isNull());
  // A blank record: empty values, nullable fields null.
  EXPECT_EQ(field(*t, 2, "NAME"), Value::text(std::string(12, ' ')));
  // Day number 0 stands for the empty date; it is a value of its own and not null.
  EXPECT_EQ(field(*t, 2, "BORN"), Value::date(0));
  EXPECT_EQ(field(*t, 2, "NOTES"), Value::text(""));
  EXPECT_TRUE(field(*t, 2, "MAYBE").isNull());
}

// Numbers and stored text go in through setValue or through the setters
// that take no Value; both write the same bytes and refuse the same values.
TEST(Table, NumbersAreStoredAsXbaseWritesThem) {
  TempDir dir;
  auto t = Table::create(dir / "n.dbf",
                         {{"A", 'N', 8, 2}, {"B", 'N', 3, 0}, {"C", 'N', 5, 1, true}, {"I", 'I'}, {"W", 'N', 16, 0}, {"S", 'N', 6, 0}});
  using Setter = std::function<void(std::string&, int, double)>;
  // The same checks run once for each way in, so a difference between the two setters shows up
  // under the setter's name.
  const std::pair<const char*, Setter> setters[] = {
      {"setValue", [&](std::string& r, int f, double v) { t->setValue(r, f, Value::number(v)); }},
      {"setNumber", [&](std::string& r, int f, double v) { t->setNumber(r, f, v); }},
  };
  for (const auto& [how, set] : setters) {
    SCOPED_TRACE(how);
    std::string rec = t->blankRecord();
    // The field starts as null so that the isNull check below proves that storing a number also
    // clears the null mark.
    t->setValue(rec, 2, Value::null());
    set(rec, 0, 12.5);
    set(rec, 1, -7);
    set(rec, 2, -0.04);
    set(rec, 3, 41.6);
    EXPECT_EQ(t->rawField(rec, 0), "   12.50");
    EXPECT_EQ(t->rawField(rec, 1), " -7");
    EXPECT_EQ(t->rawField(rec, 2), "  0.0");  // no negative zero
    EXPECT_FALSE(t->isNull(rec, 2));
    // An integer field rounds to the nearest whole number: 41.6 becomes 42, where cutting off
    // would give 41.
    EXPECT_EQ(t->getValue(rec, 3).num(), 42);
    set(rec, 1, 999);
    EXPECT_EQ(t->rawField(rec, 1), "999");
    // The values sit around changes in digit count, with and without a sign. The last, 1e15, has
    // 16 digits and fills field W exactly.
    for (double w : {0.0, 7.0, 10.0, 99.0, 100.0, -101.0, 4096.0, -99999.0, 999999.0, 123456789012345.0,
                     -99999999999999.0, 1e15}) {
      set(rec, 4, w);
      EXPECT_EQ(t->rawField(rec, 4), xbaseStr(w, 16, 0)) << w;  // STR() gives the same text
      // Field S is six wide. This limit looks at size without the sign, so a new value such as
      // -999999 would pass it and still not fit; -99999 is the lowest that does.
      if (std::fabs(w) < 1e6) {
        set(rec, 5, w);
        EXPECT_EQ(t->rawField(rec, 5), xbaseStr(w, 6, 0)) << w;
      }
    }
    set(rec, 0, -9999.99);
    // The widest value the field can take: a sign, four digits, the point and two decimals are
    // exactly eight characters.
    EXPECT_EQ(t->rawField(rec, 0), "-9999.99");
    struct Case { int field; double value; };
    // Each case is just or far outside its field: -100 needs four characters of three, -10000
    // becomes the nine characters of -10000.00, and 3e9 is above 2147483647, the top of a 32-bit
    // integer.
    for (Case c : {Case{1, 1000}, Case{1, -100}, Case{0, 123456.7}, Case{0, -10000}, Case{0, 1e300}, Case{0, NAN},
                   Case{3, 3e9}}) {
      try {
        set(rec, c.field, c.value);
        ADD_FAILURE() << "no error for " << c.value;
      } catch (const Error& e) {
        EXPECT_EQ(e.code(), kNumericOverflow) << c.value;
      }
    }
    EXPECT_EQ(t->rawField(rec, 1), "999");  // a refused value leaves the field as it was
    EXPECT_EQ(t->rawField(rec, 0), "-9999.99");
  }
}

TEST(Table, RefusesValuesThatWouldBeLost) {
  TempDir dir;
  auto t = Table::create(dir / "c.dbf", {{"NAME", 'C', 4}, {"D", 'D'}, {"I", 'I'}, {"V", 'V', 4}});
  using Setter = std::function<void(std::string&, int, const std::string&)>;
  const std::pair<const char*, Setter> setters[] = {
      {"setValue", [&](std::string& r, int f, const std::string& v) { t->setValue(r, f, Value::text(v)); }},
      {"setStoredText", [&](std::string& r, int f, const std::string& v) { t->setStoredText(r, f, v); }},
  };
  for (const auto& [how, set] : setters) {
    SCOPED_TRACE(how);
    std::string rec = t->blankRecord();
    set(rec, 0, "abcd    ");  // trailing blanks are padding
    // Eight bytes go into a field of four because the four that are cut off are blanks; the same
    // length with a letter at the end would be refused.
    EXPECT_EQ(t->rawField(rec, 0), "abcd");
    set(rec, 3, "ab");
    EXPECT_EQ(t->getValue(rec, 3).str(), "ab");
    EXPECT_THROW(set(rec, 0, "abcde"), Error);
    EXPECT_THROW(set(rec, 3, "abcd "), Error);  // a varchar keeps its blanks, so they do not fit
    // Text is not converted for a date field, even when its digits would read as a date.
    EXPECT_THROW(set(rec, 1, "20200101"), Error);
    EXPECT_EQ(t->rawField(rec, 0), "abcd");
  }
  std::string rec = t->blankRecord();
  EXPECT_THROW(t->setValue(rec, 2, Value::number(3e9)), Error);
  EXPECT_THROW(t->setValue(rec, 2, Value::null()), Error);  // not nullable
}

TEST(Table, ChangedMemosGoToNewBlocksLeavingTheOldOnesWhole) {
  TempDir dir;
  auto t = Table::create(dir / "m.dbf", {{"NOTES", 'M'}});
  std::string rec = t->blankRecord();
  t->setValue(rec, 0, Value::text(std::string(100, 'a')));  // 108 bytes: two 64-byte blocks
  uint32_t recno = t->appendRecord(rec);
  auto fpt = dir / "m.fpt";
  // Fetches the memo's block number from the stored record and not from rec. Byte 0 of a record is
  // the deletion mark, so the pointer of the first field lies in bytes 1 to 4.
  auto pointer = [&] {
    std::string r;
    t->readRecord(recno, r);
    uint32_t p;
    std::memcpy(&p, r.data() + 1, 4);
    return p;
  };
  uint32_t first = pointer();
  EXPECT_EQ(first, 8u);  // the 512-byte header holds blocks 0-7
  // Shorter or longer, a new value takes blocks at the end; a reader
  // holding the old pointer still finds the old value whole.
  for (auto [len, c, at] : {std::tuple{120, 'b', first + 2}, std::tuple{200, 'c', first + 4}}) {
    // Starts from the record as stored, so the buffer carries the current pointer when the new
    // value replaces it. With its 8-byte header the value of 120 fills two blocks exactly (128
    // bytes), which puts the next one at first + 4.
    t->readRecord(recno, rec);
    t->setValue(rec, 0, Value::text(std::string(len, c)));
    t->writeRecord(recno, rec);
    EXPECT_EQ(pointer(), at);
    EXPECT_EQ(t->getValue(rec, 0).str(), std::string(len, c));
  }
  std::string bytes = testutil::readFile(fpt);
  // The text begins 8 bytes into its block, after the memo header.
  EXPECT_EQ(bytes.substr(first * 64 + 8, 100), std::string(100, 'a'));
  EXPECT_EQ(bytes.substr((first + 2) * 64 + 8, 120), std::string(120, 'b'));
  // The last value takes 208 bytes and so four blocks. With first at 8 the file ends after block
  // 15, at 1024 bytes: nothing was reused and nothing extra was added.
  EXPECT_EQ(std::filesystem::file_size(fpt), (first + 4 + 4) * 64u);
}

TEST(Table, OpensByBareNameWhateverTheCaseOnDisk) {
  TempDir dir;
  // The reset closes the table before its memo file is renamed. Afterwards both names on disk are
  // upper case while the open below asks in lower case.
  Table::create(dir / "GENSTRU.DBF", {{"A", 'C', 1}, {"N", 'M'}}).reset();
  std::filesystem::rename(dir / "GENSTRU.fpt", dir / "GENSTRU.FPT");
  auto t = Table::open(dir / "genstru.dbf");
  // The file on disk (named as it is there where names differ by case).
  EXPECT_TRUE(std::filesystem::equivalent(t->path(), dir / "GENSTRU.DBF")) << t->path();
  // The memo file has to be found by the same case-blind search as the table.
  EXPECT_TRUE(t->hasMemoFile());
}

TEST(Table, SeesRecordsAppendedThroughAnotherHandle) {
  TempDir dir;
  Table::create(dir / "s.dbf", {{"A", 'N', 5}}).reset();
  auto reader = Table::open(dir / "s.dbf");
  auto writer = Table::open(dir / "s.dbf");
  EXPECT_EQ(reader->recordCount(), 0u);
  std::string rec = writer->blankRecord();
  for (int i = 1; i <= 3; ++i) {
    writer->setValue(rec, 0, Value::number(i));
    writer->appendRecord(rec);
  }
  // The reader was opened while the table was empty and is not reopened, so its count must follow
  // the file and cannot be kept from the open.
  EXPECT_EQ(reader->recordCount(), 3u);
  std::string got;
  reader->readRecord(3, got);
  EXPECT_EQ(reader->getValue(got, 0), Value::number(3));
  EXPECT_THROW(reader->readRecord(4, got), Error);
}

TEST(Table, ReadOnlyOpenRefusesWrites) {
  TempDir dir;
  Table::create(dir / "r.dbf", {{"A", 'C', 3}}).reset();
  // The second of the two positional options is the read-only one, as the next line confirms.
  auto t = Table::open(dir / "r.dbf", {false, true});
  EXPECT_TRUE(t->readOnly());
  try {
    t->appendRecord(t->blankRecord());
    FAIL() << "append on a read-only table";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), kReadOnlyMedia);
  }
}

// Two locking layouts exist, and every program sharing the table must pick the same one. The flag
// is switched on an open table here, so the ranges have to follow the current header.
TEST(Table, LockSchemeFollowsTheStructuralFlag) {
  TempDir dir;
  auto t = Table::create(dir / "l.dbf", {{"A", 'C', 10}});
  uint32_t hl = t->header().headerLength;
  EXPECT_EQ(t->headerLockRange().offset, 0x40000000u);
  // Without a structural index a record's lock lies at the base plus the record's own position in
  // the file: two records of 11 bytes (ten of data and the deletion mark) come before record 3.
  EXPECT_EQ(t->recordLockRange(3).offset, 0x40000000u + hl + 2 * 11);
  EXPECT_EQ(t->fileLockRange().offset, 0x40000001u);
  // The range starts one byte after the header lock and ends at 0x7FFFFFFD, so a file lock covers
  // the record locks but leaves the header byte free.
  EXPECT_EQ(t->fileLockRange().length, 0x3FFFFFFDu);
  t->setStructuralIndexFlag(true);
  EXPECT_EQ(t->headerLockRange().offset, 0x7FFFFFFEu);
  // With a structural index the record locks count down from the header lock: record 3 is at
  // 0x7FFFFFFB.
  EXPECT_EQ(t->recordLockRange(3).offset, 0x7FFFFFFEu - 3);
  EXPECT_EQ(t->fileLockRange().offset, 0x7FFFFFFEu - 0x07FFFFFFu);
  // The range runs from 0x77FFFFFF to 0x7FFFFFFD, again stopping just below the header byte.
  EXPECT_EQ(t->fileLockRange().length, 0x07FFFFFFu);
}

// Malformed files give a clear error naming the file, never a crash.
TEST(Table, MalformedFilesAreRefused) {
  TempDir dir;
  Table::create(dir / "good.dbf", {{"A", 'C', 5}, {"N", 'M'}}).reset();
  {
    auto t = Table::open(dir / "good.dbf");
    std::string rec = t->blankRecord();
    t->setValue(rec, 1, Value::text("memo"));
    t->appendRecord(rec);
  }
  const std::string good = testutil::readFile(dir / "good.dbf");
  struct Case {
    const char* what;
    // Takes the file's bytes by value, so each case damages its own copy and the good image stays
    // as it was.
    std::function<std::string(std::string)> damage;
    int code;
  };
  // Writes a 16-bit number low byte first, as the table header stores it: 60000 goes in as 60 EA.
  auto put16 = [](std::string s, size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
    return s;
  };
  auto poke = [](std::string s, size_t at, char v) {
    s.replace(at, 1, 1, v);
    return s;
  };
  // The offsets follow the header's layout: header length at 8, record length at 10, and field
  // descriptors of 32 bytes from 32 on, with the type at 11 and the width at 16 within each. Two
  // fields end at 96, where the terminator belongs.
  std::vector<Case> cases = {
      {"truncated", [](std::string s) { return s.substr(0, 20); }, kNotATable},
      {"header length past the end", [&](std::string s) { return put16(s, 8, 60000); }, kNotATable},
      {"record length wrong", [&](std::string s) { return put16(s, 10, 7); }, kNotATable},
      {"no terminator", [&](std::string s) { return poke(poke(s, 32 + 64, 'X'), 32 + 65, 'Y').substr(0, 32 + 64 + 2 + 263); }, kNotATable},
      {"unknown type byte", [&](std::string s) { return poke(s, 0, 0x7B); }, kNotATable},
      {"unknown field type", [&](std::string s) { return poke(s, 32 + 11, 'Z'); }, kNotATable},
      {"memo field of wrong width", [&](std::string s) { return poke(s, 64 + 16, 9); }, kNotATable},
  };
  for (const auto& c : cases) {
    testutil::writeFile(dir / "bad.dbf", c.damage(good));
    try {
      auto t = Table::open(dir / "bad.dbf");
      std::string rec;
      // The error may come from the open or only from reading, so the loop touches every field of
      // every record before the case counts as accepted.
      for (uint32_t r = 1; r <= t->recordCount(); ++r) {
        t->readRecord(r, rec);
        for (size_t f = 0; f < t->fields().size(); ++f) t->getValue(rec, static_cast<int>(f));
      }
      ADD_FAILURE() << c.what << ": no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), c.code) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.dbf"), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(Table, BadMemoPointersAndMissingMemoFiles) {
  TempDir dir;
  {
    auto t = Table::create(dir / "m.dbf", {{"N", 'M'}});
    std::string rec = t->blankRecord();
    t->setValue(rec, 0, Value::text("hello"));
    t->appendRecord(rec);
    uint32_t far = 999999;
    // The pointer is patched into the buffer directly, since setValue would store a real memo and
    // a valid block number. Record 2 then points far past the end of the memo file.
    std::memcpy(rec.data() + 1, &far, 4);
    t->appendRecord(rec);
  }
  auto t = Table::open(dir / "m.dbf");
  std::string rec;
  // Reading the record succeeds: the pointer is followed only when the field's value is asked for.
  t->readRecord(2, rec);
  try {
    t->getValue(rec, 0);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), kMemoInvalid);
  }
  // A memo length that runs past the end of the file.
  std::string fpt = testutil::readFile(dir / "m.fpt");
  // The first memo is at block 8, and its length is stored high byte first at offset 4. Changing
  // the top byte turns the length 5 into 0x10000005, about 268 million bytes.
  fpt[8 * 64 + 4] = 0x10;
  testutil::writeFile(dir / "m.fpt", fpt);
  t->readRecord(1, rec);
  EXPECT_THROW(t->getValue(rec, 0), Error);
  t.reset();
  std::filesystem::remove(dir / "m.fpt");
  try {
    // A table with a memo field must fail at the open when its memo file is gone, and not at the
    // first memo read.
    Table::open(dir / "m.dbf");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), kMemoInvalid);
  }
}

TEST(Codepage, ConvertsEachSupportedCodepage) {
  struct Case { uint8_t mark; int number; uint8_t byte; const char* utf8; };
  // A mark of 0 means no codepage was recorded, and such a table is read as 1252.
  for (Case c : {Case{0x00, 1252, 0xBD, "½"}, Case{0x03, 1252, 0xBC, "¼"}, Case{0x03, 1252, 0xBE, "¾"},
                 Case{0x03, 1252, 0x80, "€"}, Case{0x01, 437, 0x82, "é"}, Case{0x02, 850, 0x9B, "ø"},
                 Case{0x64, 852, 0xA5, "ą"}, Case{0xC8, 1250, 0x8A, "Š"}, Case{0xC9, 1251, 0xC0, "А"}}) {
    const Codepage& cp = Codepage::fromMark(c.mark);
    EXPECT_EQ(cp.number(), c.number);
    std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(cp.toUtf8(byte), c.utf8) << c.number;
    EXPECT_EQ(cp.fromUtf8(c.utf8), byte) << c.number;
  }
  const Codepage& w = Codepage::fromMark(0x03);
  // Case is changed on codepage bytes, not UTF-8: in 1252 the small é is E9 and the capital is C9.
  EXPECT_EQ(w.upperBytes("caf\xE9"), "CAF\xC9");
  EXPECT_EQ(w.lowerBytes("\xC9T\xC9"), "\xE9t\xE9");
  std::string out;
  // The result tells whether every character had a place in the codepage; one without is written
  // as a question mark.
  EXPECT_FALSE(w.fromUtf8Exact("日", out));  // not in 1252
  EXPECT_EQ(out, "?");
}

TEST(TextComparison, PrefixByDefaultExactOnRequest) {
  struct Case { const char* l; const char* r; bool prefix; bool exact; };
  // By default the right side need only be a beginning of the left, so order matters and an empty
  // right side matches. Exact comparison ignores trailing blanks on either side, which is why "AB"
  // equals "AB  " only there.
  for (Case c : {Case{"ABCD", "AB", true, false}, Case{"AB", "ABCD", false, false}, Case{"AB  ", "AB", true, true},
                 Case{"AB", "AB  ", false, true}, Case{"AB", "", true, false}, Case{"ab", "AB", false, false}}) {
    EXPECT_EQ(textEquals(c.l, c.r, false), c.prefix) << c.l << "|" << c.r;
    EXPECT_EQ(textEquals(c.l, c.r, true), c.exact) << c.l << "|" << c.r;
  }
}

// Trimming works a word at a time over padding; every length and position
// around the word size gives the same as a byte loop.
TEST(Strings, TrimAtEveryLengthAroundTheWordSize) {
  for (size_t text = 0; text <= 10; ++text) {
    for (size_t pad = 0; pad <= 19; ++pad) {
      std::string s = std::string(text, 'x') + std::string(pad, ' ');
      // From three characters on, the middle index is neither the first nor the last, so the blank
      // is never at an edge where trimming would take it.
      if (text > 2) s[text / 2] = ' ';  // an inner blank stays
      SCOPED_TRACE(std::to_string(text) + "+" + std::to_string(pad));
      EXPECT_EQ(trimRight(s), s.substr(0, text));
      // The reversed string has its padding in front, which lets one input test both directions.
      std::string r(s.rbegin(), s.rend());
      EXPECT_EQ(trimLeft(r), r.substr(pad));
      EXPECT_EQ(trimRight(std::string(pad, '0'), '0'), "");
      EXPECT_EQ(trimLeft(std::string(pad, '0'), '0'), "");
    }
  }
  // The length is passed because the literal holds zero bytes and would otherwise end after "ab".
  EXPECT_EQ(trimRight(std::string_view("ab\0\0\0\0\0\0\0\0\0", 11), '\0'), "ab");
}

// Short copies and blank fills touch exactly their bytes, at every length.
TEST(Strings, ShortCopiesAndBlanksTouchExactlyTheirBytes) {
  const std::string from = "abcdefghijklmnopqrstuvwxyz";
  for (size_t n = 0; n <= 20; ++n) {
    SCOPED_TRACE(n);
    // The dots are guards: two lie before the target, and at the longest length of 20 two still
    // remain after it, so a write outside the range shows.
    std::string to(24, '.');
    copyShort(to.data() + 2, from.data(), n);
    EXPECT_EQ(to, ".." + from.substr(0, n) + std::string(22 - n, '.'));
    to.assign(24, '.');
    blankShort(to.data() + 2, n);
    EXPECT_EQ(to, ".." + std::string(n, ' ') + std::string(22 - n, '.'));
  }
}
