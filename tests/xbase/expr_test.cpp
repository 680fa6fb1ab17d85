// Key and FOR expressions: parsing, evaluation, errors, and the keys another
// engine wrote into the foreign fixtures.
#include "xbase/expr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <sstream>

#include "xbase/error.h"
#include "xbase/strings.h"

namespace xbase {
namespace {

// A record as a map of upper-case field names; the alias may be empty or "T".
// Numeric fields may also have stored text, with the field's decimals.
// Fields are read by slot: every MapContext shares one layout, in which a
// slot stands for a name. The fixtures' context below reads them by name.
class MapContext : public ExprContext {
 public:
  // The lookup is an exact match on the key, so a test that writes a field in lower case, such as
  // CoDe, passes only if the name reaches this class in upper case.
  std::map<std::string, Value> fields;
  // Left empty by most tests; a field without an entry here makes storedNumberAt return false, and
  // its number then has to come from the Value in fields.
  std::map<std::string, std::pair<std::string, int>> stored;
  bool isDeleted = false;
  uint32_t record = 7;
  // The upper- and lower-casing tests rely on this codepage: their expected bytes, such as E9
  // becoming C9, are right for codepage 1252 and not for plain ASCII.
  const Codepage* cp = &Codepage::fromMark(0x03);

  // A foreign alias and a missing name end in the same error, so x->code fails although CODE
  // exists. The code kFieldNotFound is what EvaluationErrors expects for both.
  Value field(std::string_view alias, std::string_view name) const override {
    auto it = fields.find(std::string(name));
    if ((!alias.empty() && alias != "T") || it == fields.end())
      throw Error(kFieldNotFound, "Variable " + std::string(name) + " is not found");
    return it->second;
  }
  uint64_t layoutId() const override {
    // A function-local static draws the id once, on the first call, so each later context returns
    // the same number. That matches the static list in slots(): slots handed out through one
    // record stay meaningful for another.
    static const uint64_t id = newLayoutId();
    return id;
  }
  // Turns a name into its index in the shared list, adding it at the end on first sight. Names are
  // neither removed nor moved, so a slot keeps its meaning for the whole run: if CODE is asked for
  // first it is slot 0, the next new name is slot 1, and asking for CODE again gives 0.
  int fieldSlot(std::string_view alias, std::string_view name) const override {
    field(alias, name);  // the same errors
    std::vector<std::string>& names = slots();
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return int(it - names.begin());
    names.emplace_back(name);
    return int(names.size() - 1);
  }
  // The slot gives the name and the name gives this record's own value, so one slot reads
  // different data in each context. Both lookups use at(), which throws std::out_of_range for an
  // unknown slot or for a record that lacks the field, rather than reading out of bounds.
  Value fieldAt(int slot) const override { return fields.at(slots().at(size_t(slot))); }
  // The text handed back is a view into the string held in stored, not a copy. It stays valid only
  // while that map entry is neither changed nor removed.
  bool storedNumberAt(int slot, std::string_view& text, int& decimals) const override {
    auto it = stored.find(slots().at(size_t(slot)));
    if (it == stored.end()) return false;
    text = it->second.first;
    decimals = it->second.second;
    return true;
  }
  bool deleted() const override { return isDeleted; }
  uint32_t recno() const override { return record; }
  const Codepage& codepage() const override { return *cp; }

 private:
  // Static so that all contexts share one list, and held behind a function so that it exists
  // before its first use. It also lets the const fieldSlot add names, since the list is not a
  // member of the object.
  static std::vector<std::string>& slots() {
    static std::vector<std::string> names;
    return names;
  }
};

// Fills with blanks as a fixed-width character field does. A string longer than n is cut to n,
// because resize works both ways.
std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}
Value T(std::string s) { return Value::text(std::move(s)); }
Value N(double d) { return Value::number(d); }
Value L(bool b) { return Value::logical(b); }
Value D(int y, int m, int d) { return Value::date(julianDay(y, m, d)); }
// The time part is milliseconds since midnight: 14:07:09 is (14 * 60 + 7) * 60 + 9 = 50829
// seconds, so 50829000.
Value DT(int y, int m, int d, int hh, int mi, int ss, int ms = 0) {
  return Value::dateTime(julianDay(y, m, d), ((hh * 60 + mi) * 60 + ss) * 1000 + ms);
}
// A default Value is null. As an expected result it needs null to equal null in the C++
// comparison, unlike inside an expression, where nul = 1 is itself null.
const Value NUL;

// One record that covers each kind of value, plus its empty form: blank text, zero, day number 0
// for a date, 0 and 0 for a date with time, and a true null. Text fields are padded to a width, so
// the expected keys below carry trailing blanks. Returned by value, so a test may change its copy
// freely.
MapContext sampleRecord() {
  MapContext c;
  c.fields = {
      {"GENUSCD", N(10)},
      {"DADCD", N(0)},
      {"SONCD", N(3)},
      {"DIVDESC", T(pad("Caf\xE9 cr\xE8me", 20))},
      {"ABRDESC", T("caf     ")},
      {"GENUS", T(pad("Clematis", 12))},
      {"NAME", T(pad("row1", 10))},
      {"CODE", T(pad("k000", 10))},
      {"BLANK", T("    ")},
      {"ACTIVE", L(true)},
      {"OK", L(true)},
      {"N", N(40)},
      {"QTY", N(12.5)},
      {"ZERO", N(0)},
      {"BORN", D(2024, 1, 18)},
      {"NODATE", Value::date(0)},
      {"STAMP", DT(2024, 3, 5, 14, 7, 9)},
      {"NOTIME", Value::dateTime(0, 0)},
      {"NUL", Value()},
  };
  return c;
}

Value eval(std::string_view text, const ExprContext& c) { return Expression::parse(text).evaluate(c); }

struct Case {
  // A plain pointer, so the text must outlive the runCases call. Passing c_str() of a temporary
  // string works when it is written inside the call itself, because such temporaries live until
  // the full expression ends.
  const char* expr;
  Value want;
};

// Evaluates the cases one by one and reports a failure without stopping, so a single run shows
// each case that is wrong. The trace adds the expression to the failure message.
void runCases(const std::vector<Case>& cases, const MapContext& c) {
  for (const auto& k : cases) {
    SCOPED_TRACE(k.expr);
    Value got;
    try {
      got = eval(k.expr, c);
    } catch (const Error& e) {
      ADD_FAILURE() << "error " << e.code() << ": " << e.what();
      // Skips the comparison after an error. Without this, got would still be null and a case that
      // expects null would seem to match on top of the reported failure.
      continue;
    }
    EXPECT_EQ(got, k.want) << "got " << got.debugString() << ", want " << k.want.debugString();
  }
}

// Index keys must keep a fixed width for entries to sort by bytes: STR pads numbers on the left,
// so 10 in width 10 is eight blanks and then 10, and UPPER leaves trailing blanks in place. The
// last three are logical expressions of the kind FOR clauses use.
TEST(Expr, KeysOfRealTags) {
  MapContext c = sampleRecord();
  runCases(
      {
          {"Str( genuscd, 10 ) + Str( dadcd, 10 ) + Upper( divdesc )",
           T("        10         0" + pad("CAF\xC9 CR\xC8ME", 20))},
          {"Str(genuscd,10)+Upper(abrdesc)", T("        10CAF     ")},
          {"Upper( genus )", T(pad("CLEMATIS", 12))},
          {"DTOS(born)+name", T("20240118" + pad("row1", 10))},
          {"code", T(pad("k000", 10))},
          {"Upper( code ) + Str( n, 5 )", T(pad("K000", 10) + "   40")},
          {"TTOC(stamp,1)", T("20240305140709")},
          {"UPPER(SUBSTR(name,1,20))+STR(qty,10,2)", T(pad("ROW1", 10) + "     12.50")},
          {"IIF(ok,\"Y\",\"N\")+code", T("Y" + pad("k000", 10))},
          {"Upper( genus + name )", T(pad("CLEMATIS", 12) + pad("ROW1", 10))},
          {"active", L(true)},
          {".NOT. DELETED()", L(true)},
          {"qty > 0 .AND. !EMPTY(code)", L(true)},
      },
      c);
}

// Text may stand in double quotes, single quotes or brackets, and the other delimiters are plain
// characters inside it. Empty braces mean the empty date, not null, and {/:} is the empty date
// with time. In the 12-hour form 2:07:09 PM must become 14:07:09.
TEST(Expr, Literals) {
  MapContext c = sampleRecord();
  runCases(
      {
          {"\"abc\"", T("abc")},
          {"'it'", T("it")},
          {"[say \"hi\"]", T("say \"hi\"")},
          {"'a\"b'", T("a\"b")},
          {"\"\"", T("")},
          {"42", N(42)},
          {"1.5e2", N(150)},
          {".5 + 5.", N(5.5)},
          {"-3", N(-3)},
          {".T.", L(true)},
          {".f.", L(false)},
          {".Y.", L(true)},
          {".n.", L(false)},
          {".NULL.", NUL},
          {"{^2024-01-18}", D(2024, 1, 18)},
          {"{^2024-03-05 14:07:09}", DT(2024, 3, 5, 14, 7, 9)},
          {"{^2024-03-05 2:07:09 PM}", DT(2024, 3, 5, 14, 7, 9)},
          {"{}", Value::date(0)},
          {"{/:}", Value::dateTime(0, 0)},
      },
      c);
}

// Some results hang on precedence and order. -2 ^ 2 is -4 because the power binds tighter than the
// sign. -7 % 3 is 2, since -7 - 3 * floor(-7 / 3) = -7 + 9. "ab  " - "cd " moves two blanks behind
// the one already there, giving abcd and three blanks. Dates count in days, but dates with time
// count in seconds, so 14:07:09 less 14:00:00 is 429.
TEST(Expr, Operators) {
  MapContext c = sampleRecord();
  runCases(
      {
          {"2 + 3 * 4", N(14)},
          {"(2 + 3) * 4", N(20)},
          {"10 / 4", N(2.5)},
          {"7 % 3", N(1)},
          {"-7 % 3", N(2)},  // the sign of the divisor
          {"2 ^ 10", N(1024)},
          {"2 ** 3", N(8)},
          {"-2 ^ 2", N(-4)},
          {"2 ^ -1", N(0.5)},
          {"-qty", N(-12.5)},
          {"qty - n - 1", N(-28.5)},
          // text: + joins; - moves the left part's trailing blanks to the end
          {"\"ab  \" - \"cd \"", T("abcd   ")},
          {"\"ab  \" - \"cd \" - \"e\"", T("abcde   ")},
          {"\"ab\" + \"  \" - \"x\"", T("abx  ")},
          {"name - \"!\"", T("row1!" + std::string(6, ' '))},
          {"\"x\" + (\"a \" - \"b\")", T("xab ")},
          // dates
          {"born + 1", D(2024, 1, 19)},
          {"1 + born", D(2024, 1, 19)},
          {"born - 18", D(2023, 12, 31)},
          {"born - {^2024-01-01}", N(17)},
          {"nodate + 1", Value::date(0)},
          {"stamp + 60", DT(2024, 3, 5, 14, 8, 9)},
          {"stamp - {^2024-03-05 14:00:00}", N(429)},
          // logic, with null as unknown
          {".T. .AND. .F.", L(false)},
          {".T. .OR. .F.", L(true)},
          {".NOT. .T.", L(false)},
          {"!.F.", L(true)},
          {"ok AND NOT active OR .T.", L(true)},
          {"ok.AND.active", L(true)},
          {"qty>5.AND.ok", L(true)},
          {".NOT. 1 = 2", L(true)},
          {"nul .AND. .F.", L(false)},
          {"nul .OR. .T.", L(true)},
          {"nul .AND. .T.", NUL},
          {".NOT. nul", NUL},
      },
      c);
}

// The = operator is not symmetric: "abc" = "ab" holds because two characters are compared, "ab" =
// "abc" does not. The ordering operators follow the same rule, so "abc" >= "ab" is true while
// "abc" > "ab" is false. Swapping operands in the evaluator would break these cases. Byte E9 must
// sort after z, which fails if bytes are compared as signed char.
TEST(Expr, ComparisonsPrefixAndExact) {
  MapContext c = sampleRecord();
  runCases(
      {
          // = compares over the right-hand text's length
          {"\"abc\" = \"abc\"", L(true)},
          {"\"ab\" = \"abc\"", L(false)},
          {"\"abc\" = \"ab\"", L(true)},
          {"\"abc\" = \"ab \"", L(false)},
          {"\"ab\" = \"ab \"", L(false)},
          {"\"ab \" = \"ab\"", L(true)},
          {"\"\" = \"ab\"", L(false)},
          {"\"ab\" = \"\"", L(true)},
          {"\"  \" = \"\"", L(true)},
          {"code = \"k0\"", L(true)},
          {"code = \"K0\"", L(false)},
          // == is exact, blanks included
          {"\"abc\" == \"abc\"", L(true)},
          {"\"abc\" == \"ab\"", L(false)},
          {"\"ab \" == \"ab\"", L(false)},
          {"code == \"k000\"", L(false)},
          {"code == \"k000      \"", L(true)},
          // not equal, in its three spellings
          {"\"abc\" <> \"ab\"", L(false)},
          {"\"abc\" # \"abd\"", L(true)},
          {"\"abc\" != \"ab\"", L(false)},
          // order: bytes unsigned, shorter left text first
          {"\"ab\" < \"abc\"", L(true)},
          {"\"abc\" < \"abd\"", L(true)},
          {"\"abd\" > \"abc\"", L(true)},
          {"\"abc\" >= \"ab\"", L(true)},
          {"\"abc\" > \"ab\"", L(false)},
          {"\"\xE9\" > \"z\"", L(true)},
          {"1 < 2", L(true)},
          {"2 = 2.0", L(true)},
          {"3 >= 4", L(false)},
          {"1 <> 1", L(false)},
          {"born > {^2024-01-01}", L(true)},
          {"born = {^2024-01-18}", L(true)},
          {"stamp > born", L(true)},
          {".T. > .F.", L(true)},
          {"nul = 1", NUL},
          // substring
          {"\"cr\" $ divdesc", L(true)},
          {"\"CR\" $ divdesc", L(false)},
          {"\"\" $ \"abc\"", L(false)},
      },
      c);
}

TEST(Expr, Str) {
  struct S {
    double v;
    int len, dec;
    const char* want;
  };
  // When the text is too wide, decimals are dropped one at a time and the value is rounded afresh:
  // 12345.678 with two decimals needs 8 places, so width 7 gives 12345.7. For 99.96 in width 4,
  // one decimal would give 100.0, five places, so the result is 100 with a leading blank. Only
  // when the integer part itself does not fit is the field filled with asterisks.
  const S cases[] = {
      {5, 10, 0, "         5"},
      {1.5, 10, 0, "         2"},   // half away from zero
      {2.5, 3, 0, "  3"},
      {-2.5, 4, 0, "  -3"},
      {2.675, 4, 2, "2.68"},         // as written, not as its binary neighbour
      {1.005, 5, 2, " 1.01"},
      {-1.005, 6, 2, " -1.01"},
      {0.125, 5, 2, " 0.13"},
      {0.1 + 0.2, 10, 2, "      0.30"},
      {3.14159, 10, 2, "      3.14"},
      {0, 5, 2, " 0.00"},
      {-0.4, 3, 0, "  0"},           // no negative zero
      {12345, 5, 0, "12345"},
      {123456, 5, 0, "*****"},
      {-1234, 4, 0, "****"},
      {10, 1, 0, "*"},
      {1e20, 10, 0, "**********"},
      {NAN, 4, 0, "****"},
      {12345.678, 7, 2, "12345.7"},  // decimals give way before the integer part
      {99.96, 4, 1, " 100"},
      {1.5, 3, 2, "1.5"},
      {1234567.891, 12, 3, " 1234567.891"},
      {42, 0, 0, ""},
  };
  for (const auto& s : cases) {
    SCOPED_TRACE(std::to_string(s.v) + "," + std::to_string(s.len) + "," + std::to_string(s.dec));
    EXPECT_EQ(xbaseStr(s.v, s.len, s.dec), s.want);
  }
  // Length and decimals are optional and default to 10 and 0, which STR(qty) below relies on as
  // well. STRZERO puts the sign before the zeros: -5 in width 5 is -0005.
  EXPECT_EQ(xbaseStr(7), "         7");
  MapContext c = sampleRecord();
  runCases(
      {
          {"STR(qty)", T("        13")},
          {"STR(qty, 6, 1)", T("  12.5")},
          {"STR(-qty, 3)", T("-13")},
          {"STR(1e6, 5)", T("*****")},
          {"STRZERO(5, 5)", T("00005")},
          {"STRZERO(-5, 5)", T("-0005")},
          {"STRZERO(3.5, 6, 1)", T("0003.5")},
          {"STRZERO(123456, 5)", T("*****")},
      },
      c);
}

// STR() of a numeric field may copy its stored digits; whatever another
// engine stored, the result is the one the value itself gives.
TEST(Expr, StrOfAStoredNumberIsTheStrOfItsValue) {
  // Forms that tempt a copy of the digits: leading zeros, left-aligned digits, a signed zero, no
  // digit before the point, fewer or more decimals than the field declares, an exponent, a plus
  // sign, a decimal comma, filler asterisks, and digit counts around 15, where a double starts to
  // lose exactness.
  const std::pair<const char*, int> stored[] = {
      {"  5", 0},          {"005", 0},   {"5  ", 0},        {" -0", 0},        {"-0.00", 2},   {"  .50", 2},
      {"-0.50", 2},        {"12.50", 2}, {"12.5", 2},       {"1.5", 0},        {"   ", 0},     {"***", 0},
      {"1e5", 0},          {"+5", 0},    {"- 5", 0},        {"0", 0},          {"-12", 0},     {"99999", 0},
      {"123456789012345", 0}, {"1234567890123456", 0},      {"12345678901234.5", 1},        {"1,5", 1},
  };
  // The sizes force each outcome: wider than the stored text, more or fewer decimals than stored,
  // and too narrow, as with 99999 in width 3, which must give asterisks and not a clipped number.
  const std::pair<int, int> sizes[] = {{10, 0}, {10, 2}, {3, 0}, {4, 1}, {5, 2}, {16, 0}, {18, 1}};
  for (const auto& [text, dec] : stored) {
    MapContext c;
    c.stored["F"] = {text, dec};
    std::string t = text;
    // A decimal comma counts as a point, so 1,5 has the value 1.5. strtod would otherwise stop at
    // the comma in the usual C locale and give 1.
    for (char& ch : t)
      if (ch == ',') ch = '.';
    // The value a reader would give this text. strtod takes the longest numeric start, so 1e5 is
    // 100000, while *** and "- 5" give 0. The trimmed text is copied into a string because strtod
    // needs a terminating zero.
    c.fields["F"] = N(trim(t).empty() ? 0 : std::strtod(std::string(trim(t)).c_str(), nullptr));
    // strtod also accepts words such as inf and nan; a stored field counts as 0 there, so the
    // expected value stays finite.
    if (!std::isfinite(c.fields["F"].num())) c.fields["F"] = N(0);
    for (const auto& [len, d] : sizes) {
      std::string sz = std::to_string(len) + ", " + std::to_string(d);
      SCOPED_TRACE(std::string("'") + text + "' as STR(f, " + sz + ")");
      // The sum f + 0 is a computed number with no stored text behind it, so STR has to format the
      // value. Comparing the two sides checks the stored-digits route against the ordinary one
      // without listing expected strings by hand.
      EXPECT_EQ(eval("STR(f, " + sz + ")", c).str(), eval("STR(f + 0, " + sz + ")", c).str());
    }
  }
}

// Positions count from 1, and edge inputs give a result rather than an error: a start of 0 acts as
// 1, a negative start counts from the end, and a start past the end gives empty text. PADC puts
// the odd blank on the right: ab in width 5 gets one blank before and two after. BINTOC writes the
// high byte first with the sign bit flipped, so -1 (7F FF FF FF) sorts before 1 (80 00 00 01) as
// bytes.
TEST(Expr, TextFunctions) {
  MapContext c = sampleRecord();
  runCases(
      {
          // case by the 1252 letters, not just ASCII
          {"UPPER(divdesc)", T(pad("CAF\xC9 CR\xC8ME", 20))},
          {"UPPER(\"\xE6\x9A\xFF\xDF\")", T("\xC6\x8A\x9F\xDF")},
          {"LOWER(\"CAF\xC9 \x8A\")", T("caf\xE9 \x9A")},
          {"LEFT(name, 3)", T("row")},
          {"LEFT(\"abc\", 0)", T("")},
          {"LEFT(\"abc\", 10)", T("abc")},
          {"RIGHT(\"abcdef\", 2)", T("ef")},
          {"RIGHT(\"abc\", 5)", T("abc")},
          {"SUBSTR(\"abcdef\", 2, 3)", T("bcd")},
          {"SUBSTR(\"abcdef\", 4)", T("def")},
          {"SUBSTR(\"abcdef\", 10)", T("")},
          {"SUBSTR(\"abcdef\", 5, 10)", T("ef")},
          {"SUBSTR(\"abcdef\", 0, 2)", T("ab")},
          {"SUBSTR(\"abcdef\", -2)", T("ef")},
          {"SUBSTR(\"abc\", 2, 0)", T("")},
          {"PADR(\"ab\", 5)", T("ab   ")},
          {"PADL(\"ab\", 5)", T("   ab")},
          {"PADC(\"ab\", 5)", T(" ab  ")},
          {"PADL(\"ab\", 5, \"*\")", T("***ab")},
          {"PADR(\"abcdef\", 3)", T("abc")},
          {"PADR(42, 5)", T("42   ")},
          {"PADL(3.5, 6, \"0\")", T("0003.5")},
          {"PADR(born, 12)", T("01/18/2024  ")},
          {"ALLTRIM(\"  a b  \")", T("a b")},
          {"LTRIM(\"  a b  \")", T("a b  ")},
          {"RTRIM(\"  a b  \")", T("  a b")},
          {"TRIM(name) + \"|\"", T("row1|")},
          {"SPACE(3)", T("   ")},
          {"SPACE(0)", T("")},
          {"REPLICATE(\"ab\", 3)", T("ababab")},
          {"REPLICATE(\"x\", 0)", T("")},
          {"CHR(65) + CHR(233)", T("A\xE9")},
          {"STRTRAN(\"a-b-c\", \"-\", \"+\")", T("a+b+c")},
          {"STRTRAN(\"a-b-c\", \"-\")", T("abc")},
          {"STRTRAN(\"a-b-c-d\", \"-\", \"+\", 2, 1)", T("a-b+c-d")},
          {"CHRTRAN(\"abc\", \"ab\", \"X\")", T("Xc")},
          {"BINTOC(1)", T(std::string("\x80\x00\x00\x01", 4))},
          {"BINTOC(-1)", T("\x7F\xFF\xFF\xFF")},
          {"BINTOC(1, 2)", T("\x80\x01")},
          {"LEN(name)", N(10)},
          {"LEN(\"\")", N(0)},
          {"VAL(\"  12.5abc\")", N(12.5)},
          {"VAL(\"-3\")", N(-3)},
          {"VAL(\"abc\")", N(0)},
          {"VAL(\"1e3\")", N(1000)},
          {"VAL(\".5\")", N(0.5)},
          {"ASC(\"A\")", N(65)},
          {"ASC(\"\xE9\")", N(233)},
          {"ASC(\"\")", N(0)},
          {"AT(\"c\", \"abcabc\")", N(3)},
          {"AT(\"c\", \"abcabc\", 2)", N(6)},
          {"AT(\"z\", \"abc\")", N(0)},
          {"AT(\"\", \"abc\")", N(0)},
          {"ISDIGIT(\"1a\")", L(true)},
          {"ISALPHA(\"\xE9\")", L(true)},
          {"ISUPPER(\"\xC9\")", L(true)},
          {"ISLOWER(\"\xE9\")", L(true)},
          {"ISUPPER(\"a\")", L(false)},
      },
      c);
}

TEST(Expr, DateFunctions) {
  MapContext c = sampleRecord();
  // 400 ms short of noon, which is 43200000 ms. TTOC must round to the nearest second and carry
  // through minutes and hours, giving 120000 and not 115960 or 115959.
  c.fields["NEARNOON"] = Value::dateTime(julianDay(2024, 3, 5), 43199600);  // 11:59:59.6
  // An empty date keeps the width of a full one, eight blanks for DTOS and blanks between the
  // slashes for DTOC, so keys built from it do not shift. Midnight and noon both print as 12 in
  // the 12-hour form, with AM and PM telling them apart. A plain date given to TTOC counts as
  // midnight.
  runCases(
      {
          {"DTOS(born)", T("20240118")},
          {"DTOS(nodate)", T("        ")},
          {"DTOS(stamp)", T("20240305")},
          {"DTOC(born)", T("01/18/2024")},
          {"DTOC(born, 1)", T("20240118")},
          {"DTOC(nodate)", T("  /  /    ")},
          {"TTOC(stamp)", T("03/05/2024 02:07:09 PM")},
          {"TTOC(stamp, 2)", T("02:07:09 PM")},
          {"TTOC(stamp, 3)", T("2024-03-05T14:07:09")},
          {"TTOC({^2024-03-05 00:00:00})", T("03/05/2024 12:00:00 AM")},
          {"TTOC({^2024-03-05 12:00:00}, 2)", T("12:00:00 PM")},
          {"TTOC(born, 1)", T("20240118000000")},
          {"TTOC(notime, 1)", T(std::string(14, ' '))},
          {"TTOC(nearnoon, 1)", T("20240305120000")},
          {"YEAR(born)", N(2024)},
          {"MONTH(born)", N(1)},
          {"DAY(born)", N(18)},
          {"YEAR(nodate)", N(0)},
          {"YEAR(stamp)", N(2024)},
          {"DOW(born)", N(5)},  // a Thursday; Sunday is 1
          {"HOUR(stamp)", N(14)},
          {"MINUTE(stamp)", N(7)},
          {"SEC(stamp)", N(9)},
          {"TTOD(stamp)", D(2024, 3, 5)},
          {"DTOT(born)", DT(2024, 1, 18, 0, 0, 0)},
      },
      c);
}

// Null has its own rules here: IIF takes the second branch for an unknown condition, EMPTY(nul) is
// false, and most functions hand null on. INT cuts towards zero, so -3.7 gives -3, while FLOOR
// goes down, so -1.2 gives -2. MOD takes the divisor's sign: 7 - (-3) * floor(7 / -3) = 7 - 9 =
// -2. A negative place count in ROUND rounds left of the point: 1234.5 to hundreds is 1200.
TEST(Expr, OtherFunctions) {
  MapContext c = sampleRecord();
  c.isDeleted = true;
  runCases(
      {
          {"IIF(ok, \"Y\", \"N\")", T("Y")},
          {"IIF(.F., 1, 2)", N(2)},
          {"IIF(nul, 1, 2)", N(2)},
          {"DELETED()", L(true)},
          {"RECNO()", N(7)},
          {"EMPTY(blank)", L(true)},
          {"EMPTY(code)", L(false)},
          {"EMPTY(zero)", L(true)},
          {"EMPTY(nodate)", L(true)},
          {"EMPTY(notime)", L(true)},
          {"EMPTY(.F.)", L(true)},
          {"EMPTY(\"\")", L(true)},
          {"EMPTY(CHR(9) + CHR(13) + CHR(10) + \" \")", L(true)},
          {"EMPTY(nul)", L(false)},
          {"ISNULL(nul)", L(true)},
          {"ISNULL(code)", L(false)},
          {"NVL(nul, 5)", N(5)},
          {"INT(-3.7)", N(-3)},
          {"INT(3.7)", N(3)},
          {"ABS(-2)", N(2)},
          {"ROUND(2.675, 2)", N(2.68)},
          {"ROUND(1234.5, -2)", N(1200)},
          {"ROUND(-2.5, 0)", N(-3)},
          {"ROUND(0.125, 2)", N(0.13)},
          {"MIN(3, 1, 2)", N(1)},
          {"MAX(\"b\", \"a\")", T("b")},
          {"MAX(born, {^2025-01-01})", D(2025, 1, 1)},
          {"BETWEEN(5, 1, 10)", L(true)},
          {"INLIST(n, 10, 40)", L(true)},
          {"INLIST(n, 10, 20)", L(false)},
          {"MOD(7, -3)", N(-2)},
          {"CEILING(1.2)", N(2)},
          {"FLOOR(-1.2)", N(-2)},
          {"SIGN(-3)", N(-1)},
          // null in, null out
          {"code + nul", NUL},
          {"UPPER(nul)", NUL},
          {"STR(nul)", NUL},
          {"LEN(nul)", NUL},
          {"IIF(ISNULL(nul), 'y', 'n')", T("y")},
      },
      c);
}

TEST(Expr, NamesAndAbbreviations) {
  MapContext c = sampleRecord();
  runCases(
      {
          {"t.code", T(pad("k000", 10))},
          {"t->code", T(pad("k000", 10))},
          {"T->CODE", T(pad("k000", 10))},
          {"CoDe", T(pad("k000", 10))},
          {"upper(code)", T(pad("K000", 10))},
          {"UpPeR (code)", T(pad("K000", 10))},
          {"UPPE(code)", T(pad("K000", 10))},
          {"SUBS(code, 2, 2)", T("00")},
          {"SUBST(code, 2, 2)", T("00")},
          {"ALLT(code)", T("k000")},
          {"REPL(\"a\", 2)", T("aa")},
          {"DELE()", L(false)},
          {"RECN()", N(7)},
          {"STRZ(5, 3)", T("005")},
          {"EMPT(\"\")", L(true)},
          {"MINU(stamp)", N(7)},
          {"MONT(born)", N(1)},
      },
      c);

  // Every abbreviation of four letters or more means the full name.
  const std::pair<const char*, const char*> calls[] = {
      {"STRZERO", "(5, 3)"},       {"UPPER", "(code)"},         {"LOWER", "(code)"},
      {"RIGHT", "(code, 2)"},      {"SUBSTR", "(code, 2)"},     {"ALLTRIM", "(code)"},
      {"LTRIM", "(code)"},         {"RTRIM", "(code)"},         {"SPACE", "(2)"},
      {"REPLICATE", "(code, 2)"},  {"STRTRAN", "(code, \"0\")"}, {"CHRTRAN", "(code, \"0\", \"1\")"},
      {"BINTOC", "(n)"},           {"DELETED", "()"},           {"RECNO", "()"},
      {"EMPTY", "(code)"},         {"ISNULL", "(nul)"},         {"CEILING", "(qty)"},
      {"FLOOR", "(qty)"},          {"ROUND", "(qty, 0)"},       {"BETWEEN", "(n, 1, 50)"},
      {"INLIST", "(n, 40)"},       {"MONTH", "(born)"},         {"MINUTE", "(stamp)"},
      {"ISDIGIT", "(code)"},       {"ISALPHA", "(code)"},       {"ISUPPER", "(code)"},
      {"ISLOWER", "(code)"},
  };
  for (const auto& [name, args] : calls) {
    Value full = eval(std::string(name) + args, c);
    // Starts at four letters and stops one short of the full name: UPPER yields just UPPE,
    // REPLICATE yields REPL up to REPLICAT. The test therefore also fails when a new function name
    // makes one of these prefixes mean something else.
    for (size_t n = 4; n < std::strlen(name); ++n) {
      std::string abbrev = std::string(name, n) + args;
      SCOPED_TRACE(abbrev);
      EXPECT_EQ(eval(abbrev, c), full);
    }
  }
}

TEST(Expr, FieldNames) {
  // The list holds upper-case names in order of first appearance, each once. The alias is dropped
  // first, so a->x, b.x and X are one entry.
  auto names = [](const char* text) { return Expression::parse(text).fieldNames(); };
  using V = std::vector<std::string>;
  EXPECT_EQ(names("Str( genuscd, 10 ) + Str( dadcd, 10 ) + Upper( divdesc )"), (V{"GENUSCD", "DADCD", "DIVDESC"}));
  EXPECT_EQ(names("a->x + b.x + X + y"), (V{"X", "Y"}));
  EXPECT_EQ(names(".NOT. DELETED() .AND. RECNO() > 1"), V{});
  EXPECT_EQ(names("DELETED(t)"), V{});  // an alias argument, not a field
  EXPECT_EQ(names(""), V{});
}

// The same three parsed expressions are tested before and after the record changes, so an answer
// remembered from the first round would show up as a failure.
TEST(Expr, ForClauses) {
  MapContext c = sampleRecord();
  Expression active = Expression::parse("active");
  Expression live = Expression::parse(".NOT. DELETED()");
  Expression both = Expression::parse("qty > 0 .AND. !EMPTY(code)");
  EXPECT_TRUE(active.test(c));
  EXPECT_TRUE(live.test(c));
  EXPECT_TRUE(both.test(c));
  c.fields["ACTIVE"] = L(false);
  c.isDeleted = true;
  c.fields["CODE"] = T("          ");
  EXPECT_FALSE(active.test(c));
  EXPECT_FALSE(live.test(c));
  EXPECT_FALSE(both.test(c));
  // With CODE filled again, the zero quantity alone must make the clause false. The step before
  // had CODE blank, so between them both sides of the .AND. are tried.
  c.fields["CODE"] = T("x");
  c.fields["QTY"] = N(0);
  EXPECT_FALSE(both.test(c));
  EXPECT_FALSE(Expression::parse("nul = 1").test(c));  // unknown counts as false
  try {
    Expression::parse("code").test(c);
    ADD_FAILURE() << "a text FOR clause passed";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), kDataTypeMismatch);
  }
}

TEST(Expr, EmptyAndCopies) {
  MapContext c = sampleRecord();
  // An empty expression evaluates to null, yet test() accepts the record, unlike nul = 1, whose
  // null counts as false. This is how a tag without a FOR clause takes in all records, and
  // KeysMatchForeignIndexes depends on it.
  for (const char* text : {"", "   "}) {
    Expression e = Expression::parse(text);
    EXPECT_TRUE(e.empty());
    EXPECT_TRUE(e.evaluate(c).isNull());
    EXPECT_TRUE(e.test(c));
  }
  EXPECT_TRUE(Expression().test(c));

  Expression a = Expression::parse("Upper(code)");
  Expression b = a;
  // Moves out of a and then assigns to it, so a moved-from expression must still accept a new
  // value. The loop then checks that copy, move target and reassigned object each work by
  // themselves.
  Expression m = std::move(a);
  a = b;
  for (const Expression* e : {&a, &b, &m}) {
    EXPECT_FALSE(e->empty());
    EXPECT_EQ(e->text(), "Upper(code)");
    EXPECT_EQ(e->evaluate(c), T(pad("K000", 10)));
  }
}

TEST(Expr, ParseErrors) {
  struct E {
    const char* expr;
    int code;
    const char* mention;
  };
  // Positions count from 1. Input that ends too early is reported one past its last character:
  // Upper(code has 10 characters, so position 11. An unclosed text or a bad date literal is
  // reported where it opens, and in STR(1,,2) the second comma, at 7, is the unexpected token.
  const E cases[] = {
      {"Upper(code", kSyntaxError, "position 11"},
      {"1 +", kSyntaxError, "position 4"},
      {"code code", kSyntaxError, "position 6"},
      {"'abc", kSyntaxError, "position 1"},
      {")", kSyntaxError, "position 1"},
      {"a..b", kSyntaxError, "position 2"},
      {"5 5", kSyntaxError, "position 3"},
      {"code ? 1", kSyntaxError, "position 6"},
      {"STR()", kSyntaxError, "STR"},
      {"SUBSTR(code)", kSyntaxError, "SUBSTR"},
      {"IIF(ok, 1)", kSyntaxError, "IIF"},
      {"STR(1,,2)", kSyntaxError, "position 7"},
      {"{2024-01-01}", kSyntaxError, "position 1"},
      {"{^2024-02-30}", kSyntaxError, "position 1"},
      {"FOO(1)", kFunctionUnknown, "FOO"},
      {"upp(code)", kFunctionUnknown, "UPP"},  // abbreviations need four letters
      {"XSTR(1)", kFunctionUnknown, "XSTR"},
      {"UPPERX(code)", kFunctionUnknown, "UPPERX"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.expr);
    try {
      Expression::parse(k.expr);
      ADD_FAILURE() << "parsed";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), k.code) << e.what();
      EXPECT_NE(std::string(e.what()).find(k.mention), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(k.expr), std::string::npos) << e.what();
    }
  }
}

TEST(Expr, EvaluationErrors) {
  MapContext c = sampleRecord();
  struct E {
    const char* expr;
    int code;
  };
  // These texts are all well formed; the trouble appears only once values are known. Parsing
  // stands outside the try below, so an expression refused too early ends the test with an
  // uncaught error.
  const E cases[] = {
      {"Upper(qty)", kDataTypeMismatch},    {"code + qty", kDataTypeMismatch},
      {"qty + code", kDataTypeMismatch},    {"1 + 'a'", kDataTypeMismatch},
      {".NOT. qty", kDataTypeMismatch},     {"qty .AND. .T.", kDataTypeMismatch},
      {"IIF(qty, 1, 2)", kDataTypeMismatch}, {"born + born", kDataTypeMismatch},
      {"DTOS(code)", kDataTypeMismatch},    {"Str(code)", kDataTypeMismatch},
      {"code > 1", kDataTypeMismatch},      {"LEN(5)", kDataTypeMismatch},
      {"MIN(1, 'a')", kDataTypeMismatch},   {"-code", kDataTypeMismatch},
      {"'a' $ 1", kDataTypeMismatch},       {"1 / 0", kNumericOverflow},
      {"nosuch", kFieldNotFound},           {"x->code", kFieldNotFound},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.expr);
    Expression e = Expression::parse(k.expr);
    try {
      e.evaluate(c);
      ADD_FAILURE() << "evaluated";
    } catch (const Error& err) {
      EXPECT_EQ(err.code(), k.code) << err.what();
      // A missing field is reported by the context, which knows the name but not the expression
      // around it, so the full text is required only in the other errors.
      if (k.code != kFieldNotFound) {
        EXPECT_NE(std::string(err.what()).find(k.expr), std::string::npos) << err.what();
      }
    }
  }
}

// Texts, work and nesting are bounded whatever the expression: a tag's
// expressions come from the index file.
TEST(Expr, BoundsOnTextWorkAndNesting) {
  MapContext c = sampleRecord();
  // Built from the constant so that the cases follow the bound if it moves. Some expected numbers
  // below: the first x stands at 8001 and the search text has 3000 blanks before its x, so it
  // starts at 8001 - 3000 = 5001; the second x, at 11002, gives 8002. In CHRTRAN a repeated letter
  // uses its first partner, so a becomes X, and b, third in the list, becomes Z.
  const std::string big = std::to_string(Expression::kMaxText);
  const std::string past = std::to_string(Expression::kMaxText + 1);
  // Up to the bound every function works; searches in long repetitive
  // texts (linear ones, not length x length) find what a plain search does.
  runCases(
      {
          {("LEN(SPACE(" + big + "))").c_str(), N(double(Expression::kMaxText))},
          {("LEN(PADR('a', " + big + ") )").c_str(), N(double(Expression::kMaxText))},
          {("LEN(REPLICATE('ab', " + std::to_string(Expression::kMaxText / 2) + "))").c_str(),
           N(double(Expression::kMaxText))},
          {"AT(SPACE(3000) + 'x', SPACE(8000) + 'x' + SPACE(3000) + 'x')", N(5001)},
          {"AT(SPACE(3000) + 'x', SPACE(8000) + 'x' + SPACE(3000) + 'x', 2)", N(8002)},
          {"AT(REPLICATE('a', 2000), REPLICATE('a', 6000), 4001)", N(4001)},
          {"AT(REPLICATE('a', 2000), REPLICATE('a', 6000), 4002)", N(0)},
          {"AT(REPLICATE('ab', 1000) + 'c', REPLICATE('ab', 4000) + 'c')", N(6001)},
          {"SPACE(2999) + 'x' $ SPACE(8000) + 'x'", L(true)},
          {"SPACE(3001) + 'x' $ SPACE(3000) + 'x' + SPACE(5000)", L(false)},
          {"LEN(STRTRAN(REPLICATE('a', 6000), REPLICATE('a', 2000), 'b'))", N(3)},
          {"STRTRAN(REPLICATE('a', 6001), REPLICATE('a', 2000), 'b', 2, 1)", T(std::string(2000, 'a') + "b" + std::string(2001, 'a'))},
          {"LEN(STRTRAN(SPACE(5000), ' ', '  '))", N(10000)},
          {"CHRTRAN('abcab', 'aab', 'XYZ')", T("XZcXZ")},
          {"CHRTRAN(REPLICATE('abc', 3000), 'b', '')", T([] {
             // An empty replacement list deletes the letter, so 3000 times abc must become 3000
             // times ac. The lambda runs on the spot, which keeps the expected text next to its
             // case.
             std::string s;
             for (int i = 0; i < 3000; ++i) s += "ac";
             return s;
           }())},
      },
      c);
  // Past it, or past the work an evaluation may do: error 1903 naming the
  // expression, at once (the first two grow to gigabytes without a bound).
  std::string manyLefts = "LEN(LEFT(SPACE(16000), 1)";
  // Each LEFT keeps one character, so the final text has only 17, yet the 17 calls ask for 272000
  // blanks in between. A limit on the length of the result alone would let this pass.
  for (int i = 0; i < 16; ++i) manyLefts += " + LEFT(SPACE(16000), 1)";
  manyLefts += ")";
  // Limits are approached from several sides: a count one past the bound, counts such as 1e300
  // that no integer type holds, and joins of parts that fit alone but not together, as STR(1, 200)
  // plus the bound less 100, which comes to 100 too many. The joins matter because a check inside
  // SPACE or PADR would not see them.
  const std::string tooLong[] = {
      "STRTRAN(SPACE(16000000), ' ', SPACE(16000000))",
      "STR(AT(SPACE(8000000) + 'x', SPACE(16000000)), 10)",
      "SPACE(" + past + ")",
      "SPACE(1e300)",
      "PADR('a', " + past + ")",
      "PADL(name, 1e10)",
      "PADC(1, " + past + ")",
      "REPLICATE('ab', " + std::to_string(Expression::kMaxText / 2 + 1) + ")",
      "REPLICATE(name, 1e18)",
      "SPACE(10000) + SPACE(10000)",
      "name + SPACE(" + big + ")",
      "UPPER(SPACE(9000) + SPACE(9000))",
      "STRTRAN(SPACE(9000), ' ', 'ab')",
      "STR(1, 200) + SPACE(" + std::to_string(Expression::kMaxText - 100) + ")",
      "SPACE(" + big + ") + DTOC(born)",
      "SPACE(10000) - SPACE(10000)",
      manyLefts,
  };
  for (const std::string& text : tooLong) {
    SCOPED_TRACE(text);
    try {
      eval(text, c);
      ADD_FAILURE() << "evaluated";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), kStringTooLong) << e.what();
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
  }
  // Nesting deeper than the bound is a syntax error, not a deep recursion.
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // Depth 90 must work and 150 must be refused, which leaves room for the exact limit to change
  // between them. A long chain of .AND. counts as depth too, although it has no parentheses, since
  // each operator takes the whole chain before it as its left side.
  EXPECT_EQ(eval(repeat("(", 90) + "1" + repeat(")", 90), c), N(1));
  EXPECT_EQ(eval("ok" + repeat(" .AND. ok", 90), c), L(true));
  // One text for each way to go deeper: parentheses, binary chains, signs, .NOT. and function
  // calls. The last, with 100000 parentheses, would exhaust the stack if the depth were checked
  // only after the parser had gone down.
  const std::string tooDeep[] = {
      repeat("(", 150) + "1" + repeat(")", 150),
      "ok" + repeat(" .AND. ok", 150),
      repeat("-", 150) + "1",
      repeat(".NOT. ", 150) + "ok",
      repeat("UPPER(", 150) + "name" + repeat(")", 150),
      "1" + repeat(" * 1", 150),
      repeat("(", 100000) + "1" + repeat(")", 100000),
  };
  for (const std::string& text : tooDeep) {
    // Shortened because the longest text runs to 200001 characters and would bury the failure
    // message.
    SCOPED_TRACE(text.substr(0, 40));
    try {
      Expression::parse(text);
      ADD_FAILURE() << "parsed";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), kSyntaxError);
      EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
    }
  }
}

// The linear search agrees with a plain one on texts that repeat, where
// the two part ways (long needles in long texts of two letters).
TEST(Expr, SearchesAgreeWithAPlainSearch) {
  MapContext c = sampleRecord();
  // A fixed seed makes each run use the same texts, so a failing round number can be reproduced.
  std::mt19937 rng(619);
  auto text = [&](size_t n) {
    // Starts as a run of a, then about one letter in eight becomes b. That leaves long stretches
    // where a search matches far into the needle before it fails.
    std::string s(n, 'a');
    for (char& ch : s)
      if (rng() % 8 == 0) ch = 'b';
    return s;
  };
  // Both are parsed once and evaluated in 300 rounds while the fields change, so this also checks
  // that no state of an earlier search lingers in the expression.
  Expression at = Expression::parse("AT(needle, hay, k)");
  Expression tran = Expression::parse("STRTRAN(hay, needle, 'Z')");
  for (int round = 0; round < 300; ++round) {
    std::string hay = text(2000 + rng() % 4000);
    // Half of the needles are random and often absent; the others are cut from the text itself and
    // so occur at least once. The cut fits: it starts below 1000, is at most 419 long, and the
    // text has at least 2000 characters.
    std::string needle = rng() % 2 ? text(20 + rng() % 400) : hay.substr(rng() % 1000, 20 + rng() % 400);
    int k = 1 + int(rng() % 4);
    c.fields["HAY"] = T(hay);
    c.fields["NEEDLE"] = T(needle);
    c.fields["K"] = N(k);
    // Finds the k-th match by stepping one character past the last, so overlapping matches count:
    // aa occurs in aaa at 1 and at 2. If a search fails the loop breaks with p at npos, and the
    // expected answer is 0.
    size_t p = std::string::npos, from = 0;
    for (int i = 0; i < k; ++i, from = p + 1)
      if ((p = hay.find(needle, from)) == std::string::npos) break;
    ASSERT_EQ(at.evaluate(c), N(p == std::string::npos ? 0 : double(p + 1))) << round;
    std::string want;
    // Replacing goes on behind the whole match instead, so matches do not overlap here: aaa with
    // aa replaced becomes Za. The text after the last match is added once the loop ends.
    size_t i = 0;
    for (size_t q; (q = hay.find(needle, i)) != std::string::npos; i = q + needle.size()) want += hay.substr(i, q - i) + "Z";
    want += hay.substr(i);
    ASSERT_EQ(tran.evaluate(c), T(want)) << round;
  }
}

// Memory running out inside an evaluation is the expression's error 43,
// never std::bad_alloc out of the engine.
TEST(Expr, AllocationFailureIsAnError) {
  // Every field read throws, which stands in for memory running out in the middle of an
  // evaluation. Its own layoutId of 0 keeps it apart from the shared layout, whose slots would be
  // read from the fields map, empty here.
  struct Starved : MapContext {
    Value field(std::string_view, std::string_view) const override { throw std::bad_alloc(); }
    uint64_t layoutId() const override { return 0; }
  } c;
  // Returns the code of an Error, or 0 if the call succeeds. A bad_alloc is deliberately not
  // caught, so one that slips out of the engine fails the test.
  auto code = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const Error& e) {
      return e.code();
    }
    return 0;
  };
  for (const char* text : {"name", "UPPER(name) + 'x'", "LEN(name) > 1"}) {
    SCOPED_TRACE(text);
    Expression e = Expression::parse(text);
    EXPECT_EQ(code([&] { e.evaluate(c); }), kOutOfMemory);
    std::string out;
    // appendText is tried only where the expression says its result is text; LEN(name) > 1 gives a
    // logical value. The conversion of the failure has to hold on this second route as well.
    if (e.textOnly()) {
      EXPECT_EQ(code([&] { e.appendText(c, out); }), kOutOfMemory);
    }
  }
}

// --- the keys another engine wrote ---------------------------------------

// Just enough of a DBF reader for the fixtures' field types.
struct Dbf {
  struct Field {
    std::string name;
    char type;
    // The offset counts from the start of the record, whose first byte is the deletion flag, so
    // the first field is at 1.
    size_t offset, len;
  };
  std::vector<Field> fields;
  std::vector<std::string> records;
  uint8_t codepageMark = 0;

  explicit Dbf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reads two bytes with the low one first. The casts to uint8_t matter where char is signed: a
    // byte such as 0xE9 would otherwise extend its sign and spoil the bits above it.
    auto u16 = [&](size_t p) { return size_t(uint8_t(d[p])) | size_t(uint8_t(d[p + 1])) << 8; };
    // The offsets are those of the DBF header: record count at 4, header length at 8, record
    // length at 10, codepage mark at 29. The field descriptors follow from 32 on, 32 bytes each,
    // up to a carriage return.
    uint32_t count = uint32_t(u16(4)) | uint32_t(u16(6)) << 16;
    size_t headerLen = u16(8), recordLen = u16(10);
    codepageMark = uint8_t(d[29]);
    size_t offset = 1;
    for (size_t p = 32; d[p] != '\r'; p += 32) {
      // Going through c_str() ends the name at its first zero byte, so the filler of the 11-byte
      // name area does not become part of it.
      Field f{std::string(d.c_str() + p), d[p + 11], offset, size_t(uint8_t(d[p + 16]))};
      offset += f.len;
      fields.push_back(f);
    }
    // Records begin right after the header and are kept whole, deletion flag included, because
    // RecordContext::deleted() looks at byte 0.
    for (uint32_t i = 0; i < count; ++i) records.push_back(d.substr(headerLen + i * recordLen, recordLen));
  }

  static int32_t i32(const char* p) {
    // Copied with memcpy because the bytes inside a record need not be aligned for an integer.
    uint32_t v;
    std::memcpy(&v, p, 4);  // little-endian host
    return int32_t(v);
  }

  // Decodes one field from its raw bytes by type. Character data keeps its blanks, since keys
  // include them. A blank numeric field gives 0, as strtod finds no number, and a blank logical
  // gives false. T holds two 32-bit integers, day number and milliseconds, and a type not listed
  // comes out as null.
  Value value(const std::string& rec, const Field& f) const {
    std::string raw = rec.substr(f.offset, f.len);
    switch (f.type) {
      case 'C': return Value::text(raw);
      case 'N':
      case 'F': return Value::number(std::strtod(raw.c_str(), nullptr));
      case 'L': return Value::logical(std::strchr("TtYy", raw[0]) != nullptr);
      case 'D': return Value::date(julianFromDtos(raw));
      case 'T': return Value::dateTime(i32(raw.data()), i32(raw.data() + 4));
      case 'I': return Value::number(i32(raw.data()));
      case 'B': {
        double v;
        std::memcpy(&v, raw.data(), 8);
        return Value::number(v);
      }
      default: return Value();
    }
  }
};

class RecordContext : public ExprContext {
 public:
  // Keeps a reference to the table and a zero-based index, so it is cheap to build for each
  // record, but the Dbf must outlive it.
  RecordContext(const Dbf& dbf, size_t index) : dbf_(dbf), index_(index) {}
  Value field(std::string_view, std::string_view name) const override {
    // Ignores the alias and searches the fields in order without regard to case.
    for (const auto& f : dbf_.fields)
      if (iequals(f.name, name)) return dbf_.value(dbf_.records[index_], f);
    throw Error(kFieldNotFound, std::string(name));
  }
  bool deleted() const override { return dbf_.records[index_][0] == '*'; }
  uint32_t recno() const override { return uint32_t(index_ + 1); }
  const Codepage& codepage() const override { return Codepage::fromMark(dbf_.codepageMark); }

 private:
  const Dbf& dbf_;
  size_t index_;
};

std::string hexBytes(const std::string& s) {
  std::string out;
  char buf[4];
  // The loop variable is unsigned so that %02X prints exactly two digits; a negative char would be
  // promoted to int and print eight.
  for (unsigned char ch : s) {
    std::snprintf(buf, sizeof buf, "%02X", ch);
    out += buf;
  }
  return out;
}

// The key as the .order files write it.
std::string orderText(const Value& v) {
  // Both sides are compared as text, so this format must match the files byte for byte, including
  // the blanks that pad a number to 13 places. Numbers are therefore checked to two decimals.
  char buf[64];
  int y, m, d;
  switch (v.type()) {
    case Value::Type::Text: return "C:" + hexBytes(v.str());
    case Value::Type::Number: std::snprintf(buf, sizeof buf, "N:%13.2f", v.num()); return buf;
    case Value::Type::Logical: return v.boolean() ? "L:.T." : "L:.F.";
    case Value::Type::Date:
      civilFromJulian(v.julian(), y, m, d);
      std::snprintf(buf, sizeof buf, "D:%04d.%02d.%02d", y, m, d);
      return buf;
    case Value::Type::DateTime: {
      civilFromJulian(v.julian(), y, m, d);
      // Splits milliseconds since midnight: 50829000 gives 50829000 / 3600000 = 14 hours, 847 % 60
      // = 7 minutes and 50829 % 60 = 9 seconds.
      int ms = v.msecs();
      std::snprintf(buf, sizeof buf, "T:%04d.%02d.%02d %02d:%02d:%02d.%03d", y, m, d, ms / 3600000, ms / 60000 % 60,
                    ms / 1000 % 60, ms % 1000);
      return buf;
    }
    default: return "?";
  }
}

TEST(Expr, KeysMatchForeignIndexes) {
  const std::string dir = std::string(FIXTURES_DIR) + "/foreign/";
  const char* tags[] = {
      "genstru.gcxabrde", "genstru.gcxdadxde", "genstru.gcxdadxseq", "genstru.gcxsonxde", "gendata.genus",
      "gendata.genuscd",  "specdata.gcxsc",    "specdata.gcxspecies", "plants.gcxsc",     "plants.name",
      "plants.plantno",   "options.actcode",   "options.cand",        "options.codedesc", "types.born",
      "types.count",      "types.dtosname",    "types.ok",            "types.qty",        "types.real",
      "types.stamp",      "artsourc.bookmagno",
  };
  size_t highLetterKeys = 0;
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    // The part before the dot names the table; the whole tag names the .order file beside it.
    std::string table(tag, static_cast<size_t>(std::strchr(tag, '.') - tag));
    Dbf dbf(dir + table + ".dbf");
    std::ifstream order(dir + tag + ".order");
    ASSERT_TRUE(order) << "missing " << tag << ".order";
    std::string line;
    std::getline(order, line);
    // "# tag NAME key EXPR[ for FOR]"
    size_t k = line.find(" key ");
    ASSERT_NE(k, std::string::npos);
    std::string keyText = line.substr(k + 5), forText;
    // Searches from the right, so the last " for " splits the line. The filter text is copied
    // before the key is cut, as the cut would remove it; without a FOR it stays empty and accepts
    // each record.
    if (size_t f = keyText.rfind(" for "); f != std::string::npos) {
      forText = keyText.substr(f + 5);
      keyText.resize(f);
    }
    Expression key = Expression::parse(keyText);
    Expression filter = Expression::parse(forText);

    // Marks the records the file lists, for the check after the loop. The loop itself only proves
    // that listed keys are right, not that the list is complete.
    std::vector<bool> listed(dbf.records.size());
    size_t rows = 0;
    while (std::getline(order, line)) {
      std::istringstream in(line);
      size_t recno;
      std::string flag, want;
      in >> recno;
      // Drops the single separator after the record number; the flag then runs to the next tab.
      // The key is the rest of the line, read with getline because it may contain blanks.
      in.get();
      std::getline(in, flag, '\t');
      std::getline(in, want);
      // Has to come before the index recno - 1 is used, since a zero or too large number would
      // reach outside the vectors.
      ASSERT_TRUE(recno >= 1 && recno <= dbf.records.size()) << line;
      listed[recno - 1] = true;
      ++rows;
      RecordContext ctx(dbf, recno - 1);
      std::string got = orderText(key.evaluate(ctx));
      if (got != want) {
        // That engine upper-cases ASCII letters only; we follow the table's
        // codepage, so such keys differ in the case of letters above 127.
        const Codepage& cp = ctx.codepage();
        // Only text keys may differ; a number, date or logical value that does not match is a
        // plain failure.
        ASSERT_EQ(want.substr(0, 2), "C:") << "record " << recno;
        std::string wantBytes;
        // Turns the hex digits after C: back into bytes, two at a time, so that they can be
        // upper-cased by the table's codepage. Equality after that proves that the keys differ in
        // nothing but case.
        for (size_t i = 2; i + 1 < want.size(); i += 2) wantBytes += char(std::stoi(want.substr(i, 2), nullptr, 16));
        EXPECT_EQ(got, "C:" + hexBytes(cp.upperBytes(wantBytes))) << "record " << recno;
        EXPECT_TRUE(std::any_of(wantBytes.begin(), wantBytes.end(), [](char ch) { return uint8_t(ch) > 127; }));
        ++highLetterKeys;
      }
    }
    // Guards against a file with a heading but no rows, which would pass the key loop without
    // checking anything.
    EXPECT_GT(rows, 0u);
    // The tag lists exactly the records its FOR clause accepts.
    for (size_t i = 0; i < dbf.records.size(); ++i) {
      RecordContext ctx(dbf, i);
      EXPECT_EQ(listed[i], filter.test(ctx)) << "record " << i + 1;
    }
  }
  // These tables carry no codepage mark, so UPPER leaves letters beyond
  // ASCII alone, as the engine that wrote them did: every key is equal.
  EXPECT_EQ(highLetterKeys, 0u);
}

}  // namespace
}  // namespace xbase
