// Our tables read right by independent xBase code, and theirs by us.
//
// (a) Tables we write (xbase::Table::create, appendRecord, setValue,
//     writeRecord, and the xbase tool) are read by Python's dbfread and
//     python-dbf and by Perl's XBase, each for the types it knows, and what
//     they read must be what our engine reads, field by field.
// (b) Tables they write (python-dbf: Visual FoxPro, FoxPro 2, dBase III with
//     memos; Perl XBase: FoxPro 2, dBase III, Visual FoxPro without memos)
//     read through our engine as exactly the values they were given.
//
// What each peer reads and writes (found by trying; the scripts in
// interop/ note each workaround at the spot):
//   dbfread     reads 0x03 0x30 0x32 0x83 0xF5 tables with C N F L D T I B Y
//               M G P; not W (dump_dbfread.py adds it as a binary memo), not
//               Q or the varying length of V, nulls or the binary flag (all
//               taken from the raw bytes there). Read-only.
//   python-dbf  reads and writes 0x30/0x31 with C N F L D T I B Y M G P,
//               nulls and binary C/M; 0xF5/0x03 with C N F L D M G P; 0x83
//               with C N L D M. Not W, V, Q or 0x32. Numbers the _NullFlags
//               bits by field position, which agrees with Visual FoxPro's
//               numbering (one bit per nullable field, in order) only when
//               the nullable fields come first; decodes G/P memos of non-VFP
//               tables as text (fails on binary data); cannot open a 0x30
//               header without the 263-byte backlink area; strips the blanks
//               around C values it writes and pads binary C with blanks.
//   Perl XBase  reads C N F L D T I B(8) Y M G W P (no V, Q, no nulls: taken
//               raw); I as unsigned; Y scaled by the descriptor's decimal
//               count; chops trailing blanks of C; cannot read memo blocks
//               smaller than 8 bytes. Writes 0x03/0x83 (DBT), 0xF5 (FPT) and
//               0x30 without memos or B (it makes those fields 10 bytes) and
//               without the backlink area; writes a negative Y 0.0002 too
//               low, drops fractions of a second and writes 0 as 1970-01-01.
// The last-update year (header byte 1): python-dbf (FoxPro and Visual FoxPro
// tables) and Perl XBase write year % 100, python-dbf's dBase III tables and
// we write year - 1900; dbfread reads a byte below 80 as 20YY.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "interop/interop_util.h"
#include "xbase/codepage.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using interop::quote;
using interop::RunResult;
using interop::TempDir;
using xbase::FieldSpec;
using xbase::Table;
using xbase::Value;

Value D(int y, int m, int d) { return Value::date(xbase::julianDay(y, m, d)); }
Value T(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return Value::dateTime(xbase::julianDay(y, mo, d), ((h * 60 + mi) * 60 + s) * 1000 + ms);
}
Value S(const std::string& s) { return Value::text(s); }
Value N(double d) { return Value::number(d); }
Value L(bool b) { return Value::logical(b); }
Value Bin(const std::string& b) { return Value::binary(b); }

using Row = std::vector<std::pair<std::string, Value>>;

uint32_t append(Table& t, const Row& row, bool deleted = false) {
  std::string rec = t.blankRecord();
  for (const auto& [name, v] : row) {
    int i = t.fieldIndex(name);
    EXPECT_GE(i, 0) << name;
    t.setValue(rec, i, v);
  }
  Table::setDeleted(rec, deleted);
  return t.appendRecord(rec);
}

void change(Table& t, uint32_t recno, const Row& row) {
  std::string rec;
  t.readRecord(recno, rec);
  for (const auto& [name, v] : row) t.setValue(rec, t.fieldIndex(name), v);
  t.writeRecord(recno, rec);
}

// Memo text over many blocks, with CR LF, a tab and characters above 127.
std::string longText(int lines = 40) {
  std::string s;
  char buf[64];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(buf, sizeof buf, "Line %03d: caf\xC3\xA9 \xC2\xBD \xC2\xBC \xC2\xBE, tab\tend\r\n", i);
    s += buf;
  }
  return s;
}

// Every byte value, twice, and the bytes that mark ends in memo formats.
std::string blob() {
  std::string b;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<char>(i));
  b += std::string("\0\x1A\r\n\xFF", 5);
  return b;
}

FieldSpec F(const std::string& name, char type, int width = 0, int decimals = 0, bool nullable = false,
            bool binary = false) {
  FieldSpec f;
  f.name = name;
  f.type = type;
  f.width = width;
  f.decimals = decimals;
  f.nullable = nullable;
  f.binary = binary;
  return f;
}

xbase::CreateOptions typeOf(uint8_t type, uint8_t mark = 0x03) {
  xbase::CreateOptions o;
  o.type = type;
  o.codepageMark = mark;
  return o;
}

// Fields a peer cannot read right for a reason of its own, by table.
std::string perlSkips(const fs::path& dbf) {
  // Perl XBase scales Y by the descriptor's decimal count; ours writes 0
  // there (see the report), so it would read 10^4 times the value.
  xbase::OpenOptions o;
  o.readOnly = true;
  auto t = Table::open(dbf, o);
  std::string skip;
  for (const auto& f : t->fields())
    if (f.type == 'Y' && f.decimals == 0) skip += (skip.empty() ? "" : ",") + f.name;
  return skip;
}

std::string pythonDbfSkips(const fs::path& dbf) {
  // python-dbf decodes G and P memos as text outside Visual FoxPro tables,
  // which fails on bytes the codepage does not define.
  xbase::OpenOptions o;
  o.readOnly = true;
  auto t = Table::open(dbf, o);
  std::string skip;
  if (!t->header().isVfp())
    for (const auto& f : t->fields())
      if (f.type == 'G' || f.type == 'P') skip += (skip.empty() ? "" : ",") + f.name;
  return skip;
}

void expectAllAgree(const fs::path& dbf, const std::vector<std::string>& readers) {
  interop::expectHeaderAgrees(dbf);
  for (const auto& r : readers) {
    SCOPED_TRACE(r + " on " + dbf.filename().string());
    std::string skip = r == "perl-xbase" ? perlSkips(dbf) : r == "python-dbf" ? pythonDbfSkips(dbf) : "";
    interop::expectReaderAgrees(r, dbf, skip);
  }
}

class Interop : public ::testing::Test {
 protected:
  void SetUp() override { interop::requirePeers(); }
  TempDir dir_{"interop"};
};

// The comparison is not vacuous: it reports a changed field, a changed
// deletion mark and a missing record, and takes B and Y by value.
TEST(InteropHarness, ComparisonReportsDifferences) {
  std::string a = "recno\tdeleted\tC\tB\n1\t\tx\t0.1\n2\t*\ty\t100\n";
  interop::CompareOptions o;
  o.what = "self-test";
  std::vector<char> types{'C', 'B'};
  EXPECT_TRUE(interop::compare(a, a, types, o).empty());
  EXPECT_TRUE(interop::compare(a, "recno\tdeleted\tC\tB\n1\t\tx\t1e-1\n2\t*\ty\t100.0\n", types, o).empty());
  EXPECT_EQ(interop::compare(a, "recno\tdeleted\tC\tB\n1\t\tX\t0.1\n2\t*\ty\t100\n", types, o).size(), 1u);
  EXPECT_EQ(interop::compare(a, "recno\tdeleted\tC\tB\n1\t\tx\t0.1\n2\t\ty\t100\n", types, o).size(), 1u);
  EXPECT_EQ(interop::compare(a, "recno\tdeleted\tC\tB\n1\t\tx\t0.10001\n2\t*\ty\t100\n", types, o).size(), 1u);
  EXPECT_FALSE(interop::compare(a, "recno\tdeleted\tC\tB\n1\t\tx\t0.1\n", types, o).empty());
  o.skipFields = "C";
  EXPECT_TRUE(interop::compare(a, "recno\tdeleted\tC\tB\n1\t\tX\t0.1\n2\t*\tY\t100\n", types, o).empty());
}

// ---------------------------------------------------------------------------
// (a) Tables we write.

TEST_F(Interop, WeWriteVfpEveryTypeThePeersKnow) {
  fs::path p = dir_ / "vfpall.dbf";
  {
    auto t = Table::create(p, {F("NAME", 'C', 24), F("QTY", 'N', 12, 2), F("WHOLE", 'N', 7), F("FLT", 'F', 14, 5),
                               F("OK", 'L'), F("BORN", 'D'), F("STAMP", 'T'), F("COUNT", 'I'), F("REAL", 'B', 0, 3),
                               F("MONEY", 'Y'), F("NOTES", 'M'), F("PIC", 'G'), F("RAW", 'C', 6, 0, false, true),
                               F("RAWMEMO", 'M', 0, 0, false, true)});
    append(*t, {{"NAME", S("Caf\xC3\xA9 \xC2\xBD\xC2\xBC\xC2\xBE first")}, {"QTY", N(-1234.56)}, {"WHOLE", N(42)},
                {"FLT", N(3.14159)}, {"OK", L(true)}, {"BORN", D(2024, 2, 29)}, {"STAMP", T(2024, 2, 29, 23, 59, 58, 123)},
                {"COUNT", N(-2147483647)}, {"REAL", N(-0.1)}, {"MONEY", N(-922337.2036)}, {"NOTES", S(longText())},
                {"PIC", Bin(blob())}, {"RAW", Bin(std::string("\x00\x7F\x80\xFF", 4))},
                {"RAWMEMO", Bin(std::string("\x01\x00\xFE", 3))}});
    // Blank numbers, the empty date and datetime, empty memos, a blank logical.
    append(*t, {{"NAME", S("Second")}});
    append(*t, {{"NAME", S("Third")}, {"QTY", N(0)}, {"WHOLE", N(-5)}, {"FLT", N(-0.00001)}, {"OK", L(false)},
                {"BORN", D(1, 1, 1)}, {"STAMP", T(1970, 1, 1, 0, 0, 0)}, {"COUNT", N(0)}, {"REAL", N(1e300)},
                {"MONEY", N(0.0001)}, {"NOTES", S("line\r\nline")}, {"PIC", Bin(std::string(1, '\0'))},
                {"RAW", Bin("ab")}, {"RAWMEMO", Bin("x")}});
    append(*t, {{"NAME", S("Limits")}, {"QTY", N(999999999.99)}, {"WHOLE", N(-999999)}, {"FLT", N(123456.78901)},
                {"OK", L(true)}, {"BORN", D(9999, 12, 31)}, {"STAMP", T(1899, 12, 30, 12, 0, 0, 999)},
                {"COUNT", N(2147483647)}, {"REAL", N(2.5e-10)}, {"MONEY", N(900000000000.0001)},
                {"NOTES", S("\xC3\xA9")}});
  }
  expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});
}

TEST_F(Interop, WeWriteVfpBlobField) {
  fs::path p = dir_ / "blob.dbf";
  {
    auto t = Table::create(p, {F("ID", 'I'), F("DATA", 'W'), F("NOTE", 'M')});
    append(*t, {{"ID", N(1)}, {"DATA", Bin(blob())}, {"NOTE", S("with a blob")}});
    append(*t, {{"ID", N(2)}});
    append(*t, {{"ID", N(-3)}, {"DATA", Bin("\x1A")}, {"NOTE", S(longText(3))}});
  }
  // python-dbf does not know W.
  expectAllAgree(p, {"dbfread", "perl-xbase"});
}

TEST_F(Interop, WeWriteVfpNullableFields) {
  fs::path p = dir_ / "nulls.dbf";
  {
    auto t = Table::create(p, {F("ID", 'I'), F("NC", 'C', 10, 0, true), F("NN", 'N', 8, 2, true), F("ND", 'D', 0, 0, true),
                               F("NT", 'T', 0, 0, true), F("NI", 'I', 0, 0, true), F("NB", 'B', 0, 0, true),
                               F("NY", 'Y', 0, 0, true), F("NL", 'L', 0, 0, true), F("NM", 'M', 0, 0, true),
                               F("NG", 'G', 0, 0, true), F("PLAIN", 'C', 10)});
    EXPECT_EQ(t->header().allFields.back().width, 2) << "ten nullable fields take two _NullFlags bytes";
    append(*t, {{"ID", N(1)}, {"NC", S("value")}, {"NN", N(-1.25)}, {"ND", D(2020, 1, 2)}, {"NT", T(2020, 1, 2, 3, 4, 5)},
                {"NI", N(-9)}, {"NB", N(0.5)}, {"NY", N(1.5)}, {"NL", L(true)}, {"NM", S("memo")}, {"NG", Bin("g")},
                {"PLAIN", S("p")}});
    append(*t, {{"ID", N(2)}, {"PLAIN", S("all null")}});
    append(*t, {{"ID", N(3)}, {"NN", N(0)}, {"NT", T(2000, 1, 1, 0, 0, 0)}, {"NB", N(-2)}, {"NL", L(false)},
                {"NG", Bin(std::string(1, '\0'))}});
    // Values set and then nulled again.
    uint32_t r = append(*t, {{"ID", N(4)}, {"NC", S("gone")}, {"NM", S("gone too")}, {"NI", N(7)}});
    change(*t, r, {{"NC", Value::null()}, {"NM", Value::null()}, {"NI", Value::null()}, {"ND", D(1999, 9, 9)}});
  }
  // python-dbf's bit numbering differs when nullable fields do not come
  // first; see WeWriteVfpNullableFieldsFirst.
  expectAllAgree(p, {"dbfread", "perl-xbase"});
}

TEST_F(Interop, WeWriteVfpNullableFieldsFirst) {
  fs::path p = dir_ / "nullsfirst.dbf";
  {
    auto t = Table::create(p, {F("NC", 'C', 10, 0, true), F("NN", 'N', 8, 2, true), F("ND", 'D', 0, 0, true),
                               F("NI", 'I', 0, 0, true), F("NM", 'M', 0, 0, true), F("NL", 'L', 0, 0, true),
                               F("ID", 'N', 3)});
    append(*t, {{"NC", S("a")}, {"NN", N(1.5)}, {"ND", D(2001, 2, 3)}, {"NI", N(-1)}, {"NM", S("m")}, {"NL", L(true)},
                {"ID", N(1)}});
    append(*t, {{"ID", N(2)}});
    append(*t, {{"NN", N(-2)}, {"NI", N(5)}, {"NL", L(false)}, {"ID", N(3)}});
  }
  expectAllAgree(p, {"python-dbf", "dbfread", "perl-xbase"});
}

TEST_F(Interop, WeWriteFoxPro2WithMemos) {
  fs::path p = dir_ / "fox.dbf";
  {
    auto t = Table::create(p, {F("NAME", 'C', 20), F("QTY", 'N', 10, 2), F("FLT", 'F', 12, 4), F("OK", 'L'),
                               F("BORN", 'D'), F("NOTES", 'M'), F("PIC", 'G')},
                           typeOf(xbase::kFoxPro2Memo));
    EXPECT_EQ(t->header().type, xbase::kFoxPro2Memo);
    append(*t, {{"NAME", S("Fox \xC3\xA9\xC2\xBD\xC2\xBC\xC2\xBE")}, {"QTY", N(-3.5)}, {"FLT", N(2.25)}, {"OK", L(true)},
                {"BORN", D(1995, 5, 17)}, {"NOTES", S(longText())}, {"PIC", Bin(blob())}});
    append(*t, {{"NAME", S("Blank")}});
    append(*t, {{"NAME", S("Three")}, {"QTY", N(12345.67)}, {"FLT", N(0.0001)}, {"BORN", D(2038, 1, 19)},
                {"NOTES", S("line\r\nline")}, {"PIC", Bin(std::string("\0\1", 2))}});
  }
  expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});
}

TEST_F(Interop, WeWriteDbase3) {
  fs::path p = dir_ / "db3.dbf";
  {
    auto t = Table::create(p, {F("NAME", 'C', 20), F("QTY", 'N', 10, 2), F("OK", 'L'), F("BORN", 'D'),
                               F("FLT", 'F', 10, 3)},
                           typeOf(xbase::kDbase3, 0x01));
    EXPECT_EQ(t->header().type, xbase::kDbase3);
    append(*t, {{"NAME", S("dBase caf\xC3\xA9 \xC2\xBD")}, {"QTY", N(-0.5)}, {"OK", L(true)}, {"BORN", D(1988, 8, 8)},
                {"FLT", N(-1.125)}});
    append(*t, {{"NAME", S("Blank")}}, /*deleted=*/true);
    append(*t, {{"NAME", S("Third")}, {"QTY", N(99999.99)}, {"OK", L(false)}, {"BORN", D(2000, 2, 29)}, {"FLT", N(0)}});
  }
  expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});
}

// A deleted record and records changed in place: memos replaced by longer,
// shorter and empty values, a binary memo grown, a character field changed.
class EditsInPlace : public Interop, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(EditsInPlace, PeersReadTheEditedTable) {
  fs::path p = dir_ / "edits.dbf";
  {
    auto t = Table::create(p, {F("ID", 'N', 4), F("NAME", 'C', 10), F("NOTES", 'M'), F("PIC", 'G')}, typeOf(GetParam()));
    append(*t, {{"ID", N(1)}, {"NAME", S("one")}, {"NOTES", S("short")}, {"PIC", Bin("p")}});
    append(*t, {{"ID", N(2)}, {"NAME", S("two")}, {"NOTES", S(std::string(150, 'm') + "\r\nend")}});
    append(*t, {{"ID", N(3)}, {"NAME", S("three")}, {"NOTES", S(longText())}, {"PIC", Bin(blob())}});
    append(*t, {{"ID", N(4)}, {"NAME", S("four")}, {"NOTES", S("x")}, {"PIC", Bin("small")}});
    append(*t, {{"ID", N(5)}, {"NAME", S("five")}, {"NOTES", S("to delete")}});

    int notes = t->fieldIndex("NOTES");
    std::string rec;
    auto pointer = [&](uint32_t r) {
      t->readRecord(r, rec);
      return std::string(t->rawField(rec, notes));
    };
    std::string p1 = pointer(1), p2 = pointer(2);
    change(*t, 1, {{"NOTES", S("now much longer: " + longText())}});
    change(*t, 2, {{"NOTES", S("tiny \xC3\xA9")}, {"NAME", S("TWO \xC2\xBD")}});
    change(*t, 3, {{"NOTES", S("")}});
    change(*t, 4, {{"PIC", Bin(blob() + blob())}});
    t->readRecord(5, rec);
    Table::setDeleted(rec, true);
    t->writeRecord(5, rec);
    EXPECT_NE(pointer(1), p1) << "a longer memo moves to new blocks";
    EXPECT_NE(pointer(2), p2) << "so does a shorter one: the old blocks stay whole";
    append(*t, {{"ID", N(6)}, {"NAME", S("six")}, {"NOTES", S("after the edits")}});
  }
  expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});
}

INSTANTIATE_TEST_SUITE_P(Types, EditsInPlace, ::testing::Values(xbase::kVfp, xbase::kFoxPro2Memo),
                         [](const ::testing::TestParamInfo<uint8_t>& i) {
                           return i.param == xbase::kVfp ? std::string("Vfp") : std::string("FoxPro2");
                         });

// Memo files with other block sizes, and values that end on, just before and
// just after a block boundary (each block holds an 8-byte header first).
class MemoBlockSizes : public Interop, public ::testing::WithParamInterface<std::pair<uint8_t, uint16_t>> {};

TEST_P(MemoBlockSizes, PeersReadEveryLength) {
  auto [type, size] = GetParam();
  fs::path p = dir_ / "blocks.dbf";
  {
    xbase::CreateOptions o = typeOf(type);
    o.memoBlockSize = size;
    auto t = Table::create(p, {F("LEN", 'N', 5), F("NOTES", 'M'), F("PIC", 'G')}, o);
    ASSERT_EQ(t->memoFile()->blockSize(), size);
    std::vector<int> lengths{0, 1, 2, 7, 8, 9};
    for (int k = 1; k <= 3; ++k)
      for (int d : {-9, -8, -1, 0, 1}) lengths.push_back(k * size + d);
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    for (int n : lengths) {
      if (n < 0) continue;
      std::string text;
      for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + i % 26));
      append(*t, {{"LEN", N(n)}, {"NOTES", S(text)}, {"PIC", Bin(blob().substr(0, static_cast<size_t>(n) % 514))}});
    }
  }
  // Perl XBase reads a block before it knows the value's length, which
  // fails for blocks smaller than the 8-byte value header.
  if (size < 8)
    expectAllAgree(p, {"dbfread", "python-dbf"});
  else
    expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, MemoBlockSizes,
                         ::testing::Values(std::make_pair(xbase::kVfp, uint16_t(1)), std::make_pair(xbase::kVfp, uint16_t(33)),
                                           std::make_pair(xbase::kVfp, uint16_t(512)),
                                           std::make_pair(xbase::kFoxPro2Memo, uint16_t(32)),
                                           std::make_pair(xbase::kFoxPro2Memo, uint16_t(1024))),
                         [](const ::testing::TestParamInfo<std::pair<uint8_t, uint16_t>>& i) {
                           return std::string(i.param.first == xbase::kVfp ? "Vfp" : "FoxPro2") + "_" +
                                  std::to_string(i.param.second);
                         });

// Widest character field, ten-letter names, many fields.
TEST_F(Interop, WeWriteWideRecords) {
  fs::path p = dir_ / "wide.dbf";
  {
    std::vector<FieldSpec> specs{F("ABCDEFGHIJ", 'C', 254), F("N20", 'N', 20, 18), F("N20INT", 'N', 20)};
    for (int i = 0; i < 60; ++i) specs.push_back(F("F_" + std::to_string(i), i % 2 ? 'N' : 'C', 9, i % 2 ? 3 : 0));
    auto t = Table::create(p, specs);
    std::string wide;
    for (int i = 0; i < 254; ++i) wide += "\xC3\xA9";  // fills all 254 bytes (one each in cp1252)
    Row row{{"ABCDEFGHIJ", S(wide)}, {"N20", N(0.12345678901234567)}, {"N20INT", N(-9007199254740991.0)}};
    for (int i = 0; i < 60; ++i) row.emplace_back("F_" + std::to_string(i), i % 2 ? N(-i * 1.5) : S(std::to_string(i)));
    append(*t, row);
    append(*t, {{"ABCDEFGHIJ", S("short")}, {"N20", N(1.5)}, {"N20INT", N(0)}});
  }
  expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});
}

// Varchar and varbinary (type 0x32): only dbfread opens such a table, and it
// does not model the varying length; dump_dbfread.py reads the length the
// Visual FoxPro way (the field's "varlength" bit, then its last byte).
TEST_F(Interop, WeWriteVarcharTable) {
  fs::path p = dir_ / "varchar.dbf";
  {
    auto t = Table::create(p, {F("ID", 'I'), F("V", 'V', 10), F("VN", 'V', 8, 0, true), F("Q", 'Q', 6),
                               F("VB", 'V', 5, 0, false, true), F("NAME", 'C', 4, 0, true)});
    EXPECT_EQ(t->header().type, xbase::kVfpVarchar);
    append(*t, {{"ID", N(1)}, {"V", S("caf\xC3\xA9")}, {"VN", S("full wid")}, {"Q", Bin(std::string("\0\1\2", 3))},
                {"VB", Bin("ab")}, {"NAME", S("n")}});
    append(*t, {{"ID", N(2)}, {"V", S("ten chars!")}, {"VN", S("")}, {"Q", Bin("sixsix")}, {"VB", Bin("")}});
    append(*t, {{"ID", N(3)}, {"V", S("")}, {"Q", Bin("")}, {"NAME", S("")}});
    append(*t, {{"ID", N(4)}});
  }
  expectAllAgree(p, {"dbfread"});
}

// Text in each codepage the peers know, stored through the table's mark.
struct CodepageCase {
  uint8_t mark;
  const char* name;
  const char* text;  // UTF-8; every character is in the codepage
};
void PrintTo(const CodepageCase& c, std::ostream* os) { *os << c.name; }

const CodepageCase kCodepages[] = {
    {0x01, "cp437", "caf\xC3\xA9 \xC2\xBD \xC2\xBC \xC3\xB1 \xC3\x87 \xC3\xBC \xC3\x9F \xE2\x96\x91"},
    {0x02, "cp850", "caf\xC3\xA9 \xC2\xBD \xC2\xBC \xC2\xBE \xC3\xB8 \xC3\x98 \xC3\x8A"},
    {0x03, "cp1252", "caf\xC3\xA9 \xC2\xBD \xC2\xBC \xC2\xBE \xE2\x82\xAC \xC5\x93 \xC5\xB8"},
    {0x64, "cp852", "\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\xBD\x6C\x75\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88"},
    {0x65, "cp866", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80 \xD1\x91"},
    {0xC8, "cp1250", "\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\xBD\x6C\x75\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xC5\x91 \xE2\x82\xAC"},
    {0xC9, "cp1251", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD1\x91 \xD0\x81 \xE2\x84\x96"},
    {0xCA, "cp1254", "\xC4\xB0stanbul \xC4\x9F\xC3\xBC\xC5\x9F\xC3\xB6\xC3\xA7 \xC5\x9E"},
    {0xCB, "cp1253", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5"},
};

class Codepages : public Interop, public ::testing::WithParamInterface<CodepageCase> {};

TEST_P(Codepages, TextReadsTheSameThroughTheTablesCodepage) {
  const CodepageCase& c = GetParam();
  fs::path p = dir_ / "cp.dbf";
  {
    auto t = Table::create(p, {F("NAME", 'C', 60), F("NOTES", 'M')}, typeOf(xbase::kVfp, c.mark));
    std::string bytes;
    ASSERT_TRUE(t->codepage().fromUtf8Exact(c.text, bytes)) << c.name << " cannot hold the sample";
    append(*t, {{"NAME", S(c.text)}, {"NOTES", S(std::string(c.text) + "\r\n" + c.text)}});
  }
  expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});
}

INSTANTIATE_TEST_SUITE_P(Marks, Codepages, ::testing::ValuesIn(kCodepages),
                         [](const ::testing::TestParamInfo<CodepageCase>& i) { return std::string(i.param.name); });

// Our codepage tables decode every byte as Python's codecs do (where the
// codec defines the byte).
TEST_F(Interop, CodepageTablesMatchPythonCodecs) {
  for (int number : {437, 850, 852, 866, 1250, 1251, 1252, 1253, 1254, 1257}) {
    SCOPED_TRACE(number);
    const xbase::Codepage* cp = xbase::Codepage::byNumber(number);
    ASSERT_NE(cp, nullptr);
    RunResult r = interop::run(interop::python("codec_table.py", "cp" + std::to_string(number)));
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = interop::splitLines(r.out);
    ASSERT_EQ(lines.size(), 128u);
    for (const auto& line : lines) {
      unsigned byte = std::stoul(line.substr(0, 2), nullptr, 16);
      std::string want = line.substr(3);
      if (want == "-") continue;  // undefined in Python's codec
      std::string utf8 = cp->toUtf8(std::string(1, static_cast<char>(byte)));
      size_t i = 0;
      uint32_t got = xbase::nextUtf8(utf8, i);
      char buf[8];
      std::snprintf(buf, sizeof buf, "%04X", got);
      EXPECT_EQ(buf, want) << "cp" << number << " byte 0x" << line.substr(0, 2);
      std::string back;
      EXPECT_TRUE(cp->fromUtf8Exact(utf8, back)) << "cp" << number << " byte 0x" << line.substr(0, 2);
      EXPECT_EQ(back, std::string(1, static_cast<char>(byte))) << "cp" << number << " byte 0x" << line.substr(0, 2);
    }
  }
}

// Peers change our tables: python-dbf appends to and edits our Visual
// FoxPro and FoxPro 2 tables, Perl XBase appends to our FoxPro 2 table. Our
// memo file header must tell them where free blocks start, or they would
// overwrite our memos.
class PeersEditOurTable : public Interop, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(PeersEditOurTable, WeReadTheirChanges) {
  fs::path p = dir_ / "ours.dbf";
  {
    auto t = Table::create(p, {F("NAME", 'C', 12), F("QTY", 'N', 8, 2), F("NOTES", 'M')}, typeOf(GetParam()));
    append(*t, {{"NAME", S("first")}, {"QTY", N(1)}, {"NOTES", S(longText(5))}});
    append(*t, {{"NAME", S("second")}, {"QTY", N(-2)}, {"NOTES", S("second memo")}});
  }
  std::string before = interop::canonicalDump(p);
  RunResult r = interop::run(interop::python("edit_pydbf.py", quote(p.string())));
  ASSERT_EQ(r.status, 0) << r.err;
  std::string after = interop::canonicalDump(p);
  // Our rows are untouched except record 2's memo, which python-dbf replaced.
  auto b = interop::splitLines(before), a = interop::splitLines(after);
  ASSERT_EQ(a.size(), b.size() + 1);
  EXPECT_EQ(a[1], b[1]);
  EXPECT_EQ(a[2], "2\t\tsecond      \t-2.00\treplaced by python-dbf: " + interop::escapeText(longText(3)));
  EXPECT_EQ(a[3], "3\t\tpython      \t3.25\tappended by python-dbf \xC3\xA9");
  expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});

  if (GetParam() == xbase::kFoxPro2Memo) {
    r = interop::run(interop::perl("edit_xbase.pl", quote(p.string())));
    ASSERT_EQ(r.status, 0) << r.err;
    auto c = interop::splitLines(interop::canonicalDump(p));
    ASSERT_EQ(c.size(), a.size() + 1);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(c[i], a[i]);
    EXPECT_EQ(c.back(), "4\t\tperl        \t-4.50\tappended by Perl \xC3\xA9\\r\\nsecond line");
    expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});
  }
}

INSTANTIATE_TEST_SUITE_P(Types, PeersEditOurTable, ::testing::Values(xbase::kVfp, xbase::kFoxPro2Memo),
                         [](const ::testing::TestParamInfo<uint8_t>& i) {
                           return i.param == xbase::kVfp ? std::string("Vfp") : std::string("FoxPro2");
                         });

// The command-line tool writes what the peers read, and dumps what they read.
TEST_F(Interop, ToolWrittenTableReadsRight) {
  fs::path p = dir_ / "tool.dbf";
  std::string tool = XBASE_TOOL;
  std::string q = quote(p.string());
  auto ok = [&](const std::string& args) {
    RunResult r = interop::run(tool + " " + args);
    EXPECT_EQ(r.status, 0) << "xbase " << args << ":\n" << r.err;
    return r.out;
  };
  ok("create " + q + " NQ:N:8:2:null NAME:C:20 QTY:N:10:2 OK:L BORN:D STAMP:T COUNT:I NOTES:M");
  ok("append " + q + " NQ=1.5 'NAME=Caf\xC3\xA9 \xC2\xBD\xC2\xBC\xC2\xBE' QTY=-12.34 OK=T BORN=20240229 "
     "STAMP=20240229235958 COUNT=-7 'NOTES=line one\\r\\nline two \xC3\xA9'");
  ok("append " + q + " NAME=second");
  ok("append " + q + " 'NAME=third' QTY=0.5 OK=F 'NOTES=" + interop::escapeText(longText()) + "'");
  ok("set " + q + " 1 'NOTES=" + interop::escapeText("longer now: " + longText()) + "'");
  ok("set " + q + " 3 NOTES=short NQ=\\\\N");
  ok("delete " + q + " 2");
  expectAllAgree(p, {"dbfread", "python-dbf", "perl-xbase"});
  // And `xbase dump --deleted` prints what dbfread reads.
  RunResult peer = interop::readWith("dbfread", p, /*withMs=*/false);
  ASSERT_EQ(peer.status, 0) << peer.err;
  interop::CompareOptions o;
  o.what = "xbase dump vs dbfread on tool.dbf";
  auto diffs = interop::compare(ok("dump " + q + " --deleted"), peer.out, interop::fieldTypes(p), o);
  EXPECT_TRUE(diffs.empty()) << interop::join(diffs);
}

// ---------------------------------------------------------------------------
// (b) Tables they write.

struct Writer {
  const char* peer;  // "python-dbf" or "perl-xbase"
  const char* kind;
  uint8_t type;      // the header type byte the peer writes
};
void PrintTo(const Writer& w, std::ostream* os) { *os << w.peer << " " << w.kind; }

const Writer kWriters[] = {
    {"python-dbf", "vfp", 0x30}, {"python-dbf", "fp", 0xF5}, {"python-dbf", "db3", 0x83},
    {"perl-xbase", "fox", 0xF5}, {"perl-xbase", "db3", 0x83}, {"perl-xbase", "vfp", 0x30},
};

class TheyWrite : public Interop, public ::testing::WithParamInterface<Writer> {};

TEST_P(TheyWrite, WeReadWhatTheyWrote) {
  const Writer& w = GetParam();
  std::string args = quote(dir_.path().string()) + " " + w.kind;
  RunResult r = std::string(w.peer) == "python-dbf" ? interop::run(interop::python("write_pydbf.py", args))
                                                    : interop::run(interop::perl("write_xbase.pl", args));
  ASSERT_EQ(r.status, 0) << w.peer << " writing " << w.kind << ":\n" << r.err;
  fs::path p = dir_ / (std::string(w.kind) + ".dbf");
  xbase::OpenOptions o;
  o.readOnly = true;
  std::string ours;
  try {
    auto t = Table::open(p, o);
    EXPECT_EQ(t->header().type, w.type);
    ours = interop::canonicalDump(*t);
  } catch (const xbase::Error& e) {
    FAIL() << "our engine cannot read " << w.peer << "'s " << w.kind << " table: " << e.what();
  }
  interop::CompareOptions c;
  c.what = std::string("our engine reading ") + w.peer + "'s " + w.kind + " table";
  auto diffs = interop::compare(ours, r.out, interop::fieldTypes(p), c);
  EXPECT_TRUE(diffs.empty()) << interop::join(diffs);
  // And dbfread, reading the same file, agrees with us.
  expectAllAgree(p, {"dbfread"});
}

// The last-update date of their tables (python-dbf's FoxPro and Visual
// FoxPro tables and all of Perl XBase's hold the year as year % 100) and of
// ours, as dbfread reads it.
TEST_F(Interop, LastUpdateDateReadsAsDbfreadReadsIt) {
  std::vector<std::string> diffs;
  for (const Writer& w : kWriters) {
    TempDir d("lastupdate");
    std::string args = quote(d.path().string()) + " " + w.kind;
    RunResult r = std::string(w.peer) == "python-dbf" ? interop::run(interop::python("write_pydbf.py", args))
                                                      : interop::run(interop::perl("write_xbase.pl", args));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& x : interop::headerDiffs(d / (std::string(w.kind) + ".dbf"), /*withDate=*/true))
      diffs.push_back(std::string(w.peer) + " " + w.kind + ": " + x);
  }
  fs::path p = dir_ / "ours.dbf";
  { auto t = Table::create(p, {F("A", 'C', 1)}); append(*t, {{"A", S("a")}}); }
  for (const auto& x : interop::headerDiffs(p, /*withDate=*/true)) diffs.push_back("ours: " + x);
  EXPECT_TRUE(diffs.empty()) << interop::join(diffs);
}

INSTANTIATE_TEST_SUITE_P(Peers, TheyWrite, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& i) {
                           std::string n = std::string(i.param.peer) + "_" + i.param.kind;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
