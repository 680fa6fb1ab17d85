// The function library: IIF(), DELETED()/RECNO(), the functions that yield
// numbers, logicals and dates, and the table the parser resolves names in.
// FORMAT.md, "Key and FOR expressions".
#include <algorithm>
#include <cmath>

#include "xbase/expr_impl.h"

namespace xbase {
namespace expr {

namespace {

// A node of its own because FuncNode evaluates every argument. Here only the chosen branch runs,
// so IIF(B = 0, 0, A / B) never divides by zero.
class IifNode : public Node {
 public:
  IifNode(const char* n, std::vector<NodePtr> k) : Node(n, std::move(k)) {}
  Value eval(const ExprContext& c) const override { return kids[pick(c)]->eval(c); }
  bool appendText(const ExprContext& c, std::string& out, const char* op) const override {
    // The condition is evaluated once, and the chosen branch writes straight into the caller's
    // buffer.
    return kids[pick(c)]->appendText(c, out, op);
  }
  // Either branch may be picked, so both must be text. The condition has no say.
  bool textOnly() const override { return kids[1]->textOnly() && kids[2]->textOnly(); }

 private:
  size_t pick(const ExprContext& c) const {
    Value tv;
    const Value& v = get(*kids[0], c, tv);
    // An unknown condition counts as false and selects the third argument; it does not make the
    // result null.
    if (v.isNull()) return 2;
    if (!v.isLogical()) mismatch(name);
    return v.boolean() ? 1 : 2;
  }
};

// DELETED([alias]) and RECNO([alias]) of the current record; the alias is
// the context's business, so it is neither evaluated nor read as a field.
class RecordNode : public Node {
 public:
  RecordNode(const char* n, std::vector<NodePtr> k, bool deleted) : Node(n, std::move(k)), deleted_(deleted) {}
  Value eval(const ExprContext& c) const override {
    // The optional alias in kids is left alone: the answer is for the context's current record
    // whichever alias is given.
    return deleted_ ? Value::logical(c.deleted()) : Value::number(double(c.recno()));
  }
  void collectFields(std::vector<std::string>&) const override {}

 private:
  bool deleted_;
};

// Evaluates the arguments into an array and hands them to a plain function. Functions that must
// skip an argument, or write text into the caller's buffer, have their own node types instead.
class FuncNode : public Node {
 public:
  FuncNode(const char* n, std::vector<NodePtr> k, Fn fn, bool nullIn)
      : Node(n, std::move(k)), fn_(fn), nullIn_(nullIn) {}
  Value eval(const ExprContext& c) const override {
    // Up to four arguments live on the stack, so INLIST(X, 1, 2, 3) needs no array from the heap,
    // while a fifth argument does.
    Value small[4];
    std::vector<Value> many;
    Value* a = small;
    if (kids.size() > 4) {
      many.resize(kids.size());
      a = many.data();
    }
    for (size_t i = 0; i < kids.size(); ++i) {
      a[i] = kids[i]->eval(c);
      // Arguments are evaluated from left to right and the first null stops the loop, so later
      // ones cannot raise a fault. Functions entered with nullIn set may therefore rely on never
      // seeing null.
      if (nullIn_ && a[i].isNull()) return Value::null();
    }
    return fn_(c, a, kids.size());
  }

 private:
  Fn fn_;
  bool nullIn_;  // a null argument makes the result null
};

double needNum(const Value& v, const char* what) {
  if (!v.isNumber()) mismatch(what);
  return v.num();
}

// The result refers into the argument array, which FuncNode keeps alive until the function
// returns.
const std::string& needStr(const Value& v, const char* what) {
  if (!isStr(v)) mismatch(what);
  return v.str();
}

const Value& needDate(const Value& v, const char* what) {
  if (!isDateLike(v)) mismatch(what);
  return v;
}

// Null is not empty: EMPTY() is entered without nullIn, so a null argument gets here and gives .F.
bool isEmptyValue(const Value& v) {
  switch (v.type()) {
    case Type::Null: return false;
    case Type::Text:
      return std::all_of(v.str().begin(), v.str().end(),
                         [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; });
    // Binary values are empty when all bytes are zero; blanks do not count as they do in text. A
    // value of no length is empty in both cases, as all_of() is true for an empty range.
    case Type::Binary: return std::all_of(v.str().begin(), v.str().end(), [](char ch) { return ch == 0; });
    case Type::Number: return v.num() == 0;
    case Type::Logical: return !v.boolean();
    case Type::Date:
    case Type::DateTime: return v.julian() <= 0;
  }
  return false;
}

Value fnVal(const ExprContext&, const Value* a, size_t) { return Value::number(parseVal(needStr(a[0], "VAL"))); }
Value fnEmpty(const ExprContext&, const Value* a, size_t) { return Value::logical(isEmptyValue(a[0])); }
Value fnIsNull(const ExprContext&, const Value* a, size_t) { return Value::logical(a[0].isNull()); }
// Both arguments have been evaluated by now, so a fault in the second one surfaces even when the
// first is not null. The second may itself be null.
Value fnNvl(const ExprContext&, const Value* a, size_t) { return a[0].isNull() ? a[1] : a[0]; }
Value fnLen(const ExprContext&, const Value* a, size_t) {
  // Counts bytes, trailing blanks included.
  return Value::number(double(needStr(a[0], "LEN").size()));
}
// Truncates toward zero: INT(-2.7) is -2, where FLOOR(-2.7) is -3.
Value fnInt(const ExprContext&, const Value* a, size_t) { return Value::number(std::trunc(needNum(a[0], "INT"))); }
Value fnAbs(const ExprContext&, const Value* a, size_t) { return Value::number(std::fabs(needNum(a[0], "ABS"))); }
Value fnCeiling(const ExprContext&, const Value* a, size_t) {
  return Value::number(std::ceil(needNum(a[0], "CEILING")));
}
Value fnFloor(const ExprContext&, const Value* a, size_t) { return Value::number(std::floor(needNum(a[0], "FLOOR"))); }
Value fnSign(const ExprContext&, const Value* a, size_t) {
  double v = needNum(a[0], "SIGN");
  return Value::number(v > 0 ? 1 : (v < 0 ? -1 : 0));
}
Value fnRound(const ExprContext&, const Value* a, size_t n) {
  double v = needNum(a[0], "ROUND");
  // toInt() brings a huge or NaN count into the range of int, so the conversion is defined, and
  // drops any fraction: 2.9 decimals means 2. The clamp then narrows what roundTo() gets to deal
  // with.
  int dec = n > 1 ? toInt(needNum(a[1], "ROUND")) : 0;
  return Value::number(roundTo(v, std::clamp(dec, -400, 400)));
}
Value fnMod(const ExprContext&, const Value* a, size_t) {
  double x = needNum(a[0], "MOD"), y = needNum(a[1], "MOD");
  if (y == 0) divisionByZero("MOD");
  double r = std::fmod(x, y);
  // Moves the remainder to the sign of the divisor, as the % operator does: MOD(-7, 3) goes from
  // -1 to 2. Keep the two in step.
  if (r != 0 && ((r < 0) != (y < 0))) r += y;
  return Value::number(r);
}
// Uses the full ordering, not the prefix rule of "=", so MAX("ab", "abc") is "abc". The strict
// tests let the earliest of equal arguments win, and arguments of different kinds are a mismatch.
Value minMax(const Value* a, size_t n, bool max, const char* what) {
  size_t best = 0;
  for (size_t i = 1; i < n; ++i) {
    int k = orderCompare(a[i], a[best], what);
    if (max ? k > 0 : k < 0) best = i;
  }
  // The loop compares nothing for a single argument, so comparing it with itself is what rejects a
  // type that has no ordering.
  if (n == 1) orderCompare(a[0], a[0], what);  // still a type check
  return a[best];
}
Value fnMin(const ExprContext&, const Value* a, size_t n) { return minMax(a, n, false, "MIN"); }
Value fnMax(const ExprContext&, const Value* a, size_t n) { return minMax(a, n, true, "MAX"); }
Value fnBetween(const ExprContext&, const Value* a, size_t) {
  // Both ends are included, and texts follow the right-hand length: BETWEEN("abc", "a", "ab") is
  // true, since both comparisons give 0. A value below the lower bound is never compared with the
  // upper one.
  return Value::logical(relCompare(a[0], a[1], "BETWEEN") >= 0 && relCompare(a[0], a[2], "BETWEEN") <= 0);
}
Value fnInlist(const ExprContext&, const Value* a, size_t n) {
  // Texts match by the right-hand length here too, so INLIST("abc", "ab") is true. The search
  // stops at the first match, leaving the types after it unchecked, yet a null anywhere in the
  // list has already made the result null.
  for (size_t i = 1; i < n; ++i)
    if (relCompare(a[0], a[i], "INLIST") == 0) return Value::logical(true);
  return Value::logical(false);
}
Value datePart(const Value& v, int part, const char* what) {
  needDate(v, what);
  // An empty date has no calendar day, so each of its parts is 0.
  if (v.julian() <= 0) return Value::number(0);
  int y, m, d;
  civilFromJulian(v.julian(), y, m, d);
  return Value::number(part == 0 ? y : (part == 1 ? m : d));
}
Value fnYear(const ExprContext&, const Value* a, size_t) { return datePart(a[0], 0, "YEAR"); }
Value fnMonth(const ExprContext&, const Value* a, size_t) { return datePart(a[0], 1, "MONTH"); }
Value fnDay(const ExprContext&, const Value* a, size_t) { return datePart(a[0], 2, "DAY"); }
Value fnDow(const ExprContext&, const Value* a, size_t) {
  int32_t j = needDate(a[0], "DOW").julian();
  // Julian day 2451545, 1 January 2000, was a Saturday: 2451546 % 7 is 6, and adding 1 gives 7. An
  // empty date gives 0, outside the range 1 to 7.
  return Value::number(j <= 0 ? 0 : (j + 1) % 7 + 1);  // 1 is Sunday
}
Value timePart(const Value& v, int part, const char* what) {
  needDate(v, what);
  int32_t jdn;
  int secs;
  // splitStamp() rounds to the nearest second, which can carry: 10:59:59.600 has HOUR 11 and
  // MINUTE 0, and 23:59:59.600 has HOUR 0. The day it may advance to is not used here.
  splitStamp(v, jdn, secs);
  // 3725 seconds split into 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes and 5 seconds.
  return Value::number(part == 0 ? secs / 3600 : (part == 1 ? secs / 60 % 60 : secs % 60));
}
Value fnHour(const ExprContext&, const Value* a, size_t) { return timePart(a[0], 0, "HOUR"); }
Value fnMinute(const ExprContext&, const Value* a, size_t) { return timePart(a[0], 1, "MINUTE"); }
Value fnSec(const ExprContext&, const Value* a, size_t) { return timePart(a[0], 2, "SEC"); }
// Takes the stored day without rounding, so 23:59:59.600 stays on its own day although HOUR()
// already shows 0.
Value fnTtod(const ExprContext&, const Value* a, size_t) { return Value::date(needDate(a[0], "TTOD").julian()); }
Value fnDtot(const ExprContext&, const Value* a, size_t) {
  const Value& v = needDate(a[0], "DTOT");
  // A datetime comes back unchanged with its time; only a plain date is given time 0.
  return v.isDateTime() ? v : Value::dateTime(v.julian(), 0);
}
Value fnAsc(const ExprContext&, const Value* a, size_t) {
  const std::string& s = needStr(a[0], "ASC");
  // Without the cast, bytes from 128 up would come out negative where char is signed.
  return Value::number(s.empty() ? 0 : static_cast<uint8_t>(s[0]));
}
Value fnAt(const ExprContext& c, const Value* a, size_t n) {
  const std::string& needle = needStr(a[0], "AT");
  const std::string& hay = needStr(a[1], "AT");
  int occ = n > 2 ? toInt(needNum(a[2], "AT")) : 1;
  // Settled before the search: an empty needle or an occurrence below 1 gives 0, the same answer
  // as "not found".
  if (needle.empty() || occ < 1) return Value::number(0);
  TextSearch search(c, needle, hay, "AT");
  size_t p = std::string::npos, from = 0;
  for (int i = 0; i < occ; ++i) {
    p = search.next(from);
    if (p == std::string::npos) return Value::number(0);
    // Steps on by one byte and not by the needle's length, so overlapping matches count: AT("aa",
    // "aaaa", 2) finds the second match at offset 1 and returns 2.
    from = p + 1;
  }
  return Value::number(double(p + 1));
}
// An empty text gives 0, which the IS...() functions below turn into .F.
uint8_t firstByte(const Value& v, const char* what) {
  const std::string& s = needStr(v, what);
  return s.empty() ? 0 : static_cast<uint8_t>(s[0]);
}
Value fnIsDigit(const ExprContext&, const Value* a, size_t) {
  uint8_t b = firstByte(a[0], "ISDIGIT");
  return Value::logical(b >= '0' && b <= '9');
}
Value fnIsAlpha(const ExprContext& c, const Value* a, size_t) {
  uint8_t b = firstByte(a[0], "ISALPHA");
  const Codepage& cp = c.codepage();
  // A letter is a byte that the codepage maps to another one in upper or lower case, so accented
  // letters with a case pair count, and a character without one does not.
  return Value::logical(b != 0 && (cp.upperByte(b) != b || cp.lowerByte(b) != b));
}
Value fnIsUpper(const ExprContext& c, const Value* a, size_t) {
  uint8_t b = firstByte(a[0], "ISUPPER");
  // Upper case means that lowering the byte changes it; ISLOWER() is the mirror image.
  return Value::logical(b != 0 && c.codepage().lowerByte(b) != b);
}
Value fnIsLower(const ExprContext& c, const Value* a, size_t) {
  uint8_t b = firstByte(a[0], "ISLOWER");
  return Value::logical(b != 0 && c.codepage().upperByte(b) != b);
}

// Extra is passed to the constructor after the name and arguments. Being template parameters, the
// values need no capture, so each instance is a plain function that fits Maker: RecordNode serves
// DELETED() with true and RECNO() with false.
template <class T, auto... Extra>
NodePtr makeNode(const char* name, std::vector<NodePtr>&& args) {
  return std::make_unique<T>(name, std::move(args), Extra...);
}

// Names may be abbreviated to four letters or more; the first match wins.
const FuncDef kFuncs[] = {
    {"STR", 1, 3, makeStr, nullptr, false},
    {"STRZERO", 1, 3, makeStrZero, nullptr, false},
    {"UPPER", 1, 1, makeUpper, nullptr, false},
    {"LOWER", 1, 1, makeLower, nullptr, false},
    {"LEFT", 2, 2, makeLeft, nullptr, false},
    {"RIGHT", 2, 2, makeRight, nullptr, false},
    {"SUBSTR", 2, 3, makeSubstr, nullptr, false},
    {"PADR", 2, 3, makePadR, nullptr, false},
    {"PADL", 2, 3, makePadL, nullptr, false},
    {"PADC", 2, 3, makePadC, nullptr, false},
    {"ALLTRIM", 1, 1, makeAllTrim, nullptr, false},
    {"LTRIM", 1, 1, makeLTrim, nullptr, false},
    {"RTRIM", 1, 1, makeRTrim, nullptr, false},
    {"TRIM", 1, 1, makeRTrim, nullptr, false},
    {"DTOS", 1, 1, makeDtos, nullptr, false},
    {"DTOC", 1, 2, makeDtoc, nullptr, false},
    {"TTOC", 1, 2, makeTtoc, nullptr, false},
    {"SPACE", 1, 1, makeSpace, nullptr, false},
    {"REPLICATE", 2, 2, makeReplicate, nullptr, false},
    {"CHR", 1, 1, makeChr, nullptr, false},
    {"STRTRAN", 2, 5, makeStrTran, nullptr, false},
    {"CHRTRAN", 3, 3, makeChrTran, nullptr, false},
    {"BINTOC", 1, 2, makeBintoc, nullptr, false},
    {"IIF", 3, 3, makeNode<IifNode>, nullptr, false},
    {"IF", 3, 3, makeNode<IifNode>, nullptr, false},
    {"DELETED", 0, 1, makeNode<RecordNode, true>, nullptr, false},
    {"RECNO", 0, 1, makeNode<RecordNode, false>, nullptr, false},
    {"VAL", 1, 1, nullptr, fnVal, true},
    {"EMPTY", 1, 1, nullptr, fnEmpty, false},
    {"ISNULL", 1, 1, nullptr, fnIsNull, false},
    {"NVL", 2, 2, nullptr, fnNvl, false},
    {"LEN", 1, 1, nullptr, fnLen, true},
    {"INT", 1, 1, nullptr, fnInt, true},
    {"ABS", 1, 1, nullptr, fnAbs, true},
    {"CEILING", 1, 1, nullptr, fnCeiling, true},
    {"FLOOR", 1, 1, nullptr, fnFloor, true},
    {"SIGN", 1, 1, nullptr, fnSign, true},
    {"ROUND", 1, 2, nullptr, fnRound, true},
    {"MOD", 2, 2, nullptr, fnMod, true},
    {"MIN", 1, -1, nullptr, fnMin, true},
    {"MAX", 1, -1, nullptr, fnMax, true},
    {"BETWEEN", 3, 3, nullptr, fnBetween, true},
    {"INLIST", 2, -1, nullptr, fnInlist, true},
    {"YEAR", 1, 1, nullptr, fnYear, true},
    {"MONTH", 1, 1, nullptr, fnMonth, true},
    {"DAY", 1, 1, nullptr, fnDay, true},
    {"DOW", 1, 1, nullptr, fnDow, true},
    {"HOUR", 1, 1, nullptr, fnHour, true},
    {"MINUTE", 1, 1, nullptr, fnMinute, true},
    {"SEC", 1, 1, nullptr, fnSec, true},
    {"TTOD", 1, 1, nullptr, fnTtod, true},
    {"DTOT", 1, 1, nullptr, fnDtot, true},
    {"ASC", 1, 1, nullptr, fnAsc, true},
    {"AT", 2, 3, nullptr, fnAt, true},
    {"ISDIGIT", 1, 1, nullptr, fnIsDigit, true},
    {"ISALPHA", 1, 1, nullptr, fnIsAlpha, true},
    {"ISUPPER", 1, 1, nullptr, fnIsUpper, true},
    {"ISLOWER", 1, 1, nullptr, fnIsLower, true},
};

}  // namespace

// An entry has either make or fn. The number of arguments is not checked here, and the functions
// index a[0], a[1] and so on unguarded, so the caller must have held it to minArgs and maxArgs.
NodePtr FuncDef::build(std::vector<NodePtr>&& args) const {
  if (make) return make(name, std::move(args));
  return std::make_unique<FuncNode>(name, std::move(args), fn, nullIn);
}

// The span views a static table, so it and the names that nodes point to stay valid for the whole
// run.
std::span<const FuncDef> functionTable() { return kFuncs; }

}  // namespace expr
}  // namespace xbase
