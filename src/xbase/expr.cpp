// Key and FOR expressions: a recursive-descent parser that builds a tree of
// immutable nodes once, and an evaluator that walks it per record.
//
// Speed matters because a tag rebuild evaluates the key for every record.
// Text-producing nodes therefore also implement appendText(), which writes
// straight into the caller's buffer: a key such as
// Str(a,10) + Str(b,10) + Upper(c) is built in one string with no
// intermediate texts.
#include "xbase/expr.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xbase/error.h"
#include "xbase/strings.h"

namespace xbase {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;
using Type = Value::Type;

namespace {

// A fault met while evaluating; Expression::evaluate() turns it into an
// Error that names the expression.
struct Fault {
  int code;
  const char* message;
  const char* what;
};

[[noreturn]] void mismatch(const char* what) { throw Fault{kDataTypeMismatch, "Data type mismatch", what}; }
[[noreturn]] void overflow(const char* what) { throw Fault{kNumericOverflow, "Numeric overflow", what}; }
[[noreturn]] void divisionByZero(const char* what) { throw Fault{kNumericOverflow, "Division by zero", what}; }

bool isStr(const Value& v) { return v.isText() || v.isBinary(); }
bool isDateLike(const Value& v) { return v.isDate() || v.isDateTime(); }

constexpr int64_t kMsPerDay = 86400000;

int64_t stampOf(const Value& v) { return int64_t(v.julian()) * kMsPerDay + v.msecs(); }

}  // namespace

struct Expression::Node {
  explicit Node(const char* n) : name(n) {}
  Node(const char* n, std::vector<NodePtr> k) : name(n), kids(std::move(k)) {}
  virtual ~Node() = default;

  virtual Value eval(const ExprContext& c) const = 0;
  // Appends the node's text value to `out`; returns false when the value is
  // null. `op` names the operation that needs text, for the mismatch error.
  virtual bool appendText(const ExprContext& c, std::string& out, const char* op) const {
    Value v = eval(c);
    if (v.isNull()) return false;
    if (!isStr(v)) mismatch(op);
    out += v.str();
    return true;
  }
  // The value when the node is a literal.
  virtual const Value* constant() const { return nullptr; }
  // True when the node always yields text (or null).
  virtual bool textOnly() const { return false; }
  virtual void collectFields(std::vector<std::string>& out) const {
    for (const auto& k : kids) k->collectFields(out);
  }

  const char* name;
  std::vector<NodePtr> kids;
};

namespace {

// The node's value, without copying a literal.
const Value& get(const Node& n, const ExprContext& c, Value& tmp) {
  if (const Value* k = n.constant()) return *k;
  tmp = n.eval(c);
  return tmp;
}

// A numeric argument; false when it is null.
bool numArg(const Node& n, const ExprContext& c, double& out, const char* what) {
  Value tmp;
  const Value& v = get(n, c, tmp);
  if (v.isNull()) return false;
  if (!v.isNumber()) mismatch(what);
  out = v.num();
  return true;
}

int toInt(double d) {
  if (!(d > -1e9)) return -1000000000;
  if (d > 1e9) return 1000000000;
  return static_cast<int>(d);
}

// ---------------------------------------------------------------------------
// Numbers as xBase writes them.

// |v| rounded half away from zero at `dec` decimals (dec may be negative),
// over its first 15 significant digits so that 2.675 rounds as written
// rather than as its binary neighbour 2.67499... Digits d[0..n) with the
// decimal point after `point` of them; zeros are implied beyond either end;
// n == 0 is zero.
struct Digits {
  char d[24];
  int n = 0;
  int point = 0;
};

Digits roundDigits(double av, int dec) {
  Digits r;
  if (!(av > 0)) return r;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", av);
  char tmp[24];
  int n = 0;
  tmp[n++] = '0';  // room for a carry
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') tmp[n++] = *p;
  int point = std::atoi(p + 1) + 2;
  long keep = long(point) + dec;
  if (keep <= 0) return r;
  if (keep < n) {
    bool up = tmp[keep] >= '5';
    n = int(keep);
    if (up) {
      int i = n - 1;
      while (tmp[i] == '9') tmp[i--] = '0';
      ++tmp[i];
    }
  }
  int lead = 0;
  while (lead < n && tmp[lead] == '0') ++lead;
  while (n > lead && tmp[n - 1] == '0') --n;
  r.n = n - lead;
  std::memcpy(r.d, tmp + lead, size_t(r.n));
  r.point = point - lead;
  return r;
}

// Writes v with `dec` decimals (no padding) into out[0..cap); returns the
// length it needs, which may exceed cap.
int formatFixed(char* out, int cap, double v, int dec) {
  int len = 0;
  auto put = [&](char ch) {
    if (len < cap) out[len] = ch;
    ++len;
  };
  bool neg = v < 0;
  double av = std::fabs(v);
  if (av < 1e15 && av == std::floor(av)) {
    char ib[24];
    auto res = std::to_chars(ib, ib + sizeof ib, static_cast<long long>(av));
    if (neg && av != 0) put('-');
    for (const char* q = ib; q < res.ptr; ++q) put(*q);
    if (dec > 0) {
      put('.');
      for (int i = 0; i < dec; ++i) put('0');
    }
    return len;
  }
  if (dec <= 15) {
    // Scaled by 10^dec, away from a rounding tie both ways of rounding agree
    // (the 15-digit view moves the value by at most 5e-15 of itself), so
    // the common case skips the decimal conversion.
    static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double x = av * kPow10[dec];
    double whole = std::floor(x), frac = x - whole;
    if (x < 1e15 && std::fabs(frac - 0.5) > 1e-14 * x + 1e-9) {
      auto units = static_cast<long long>(frac > 0.5 ? whole + 1 : whole);
      char ib[24];
      auto res = std::to_chars(ib, ib + sizeof ib, units);
      int nd = int(res.ptr - ib);
      if (neg && units != 0) put('-');
      if (nd <= dec) put('0');
      else for (int i = 0; i < nd - dec; ++i) put(ib[i]);
      if (dec > 0) {
        put('.');
        for (int i = 0; i < dec - nd; ++i) put('0');
        for (int i = std::max(0, nd - dec); i < nd; ++i) put(ib[i]);
      }
      return len;
    }
  }
  Digits r = roundDigits(av, dec);
  if (neg && r.n > 0) put('-');
  if (r.n == 0 || r.point <= 0) {
    put('0');
  } else {
    for (int i = 0; i < r.point; ++i) put(i < r.n ? r.d[i] : '0');
  }
  if (dec > 0) {
    put('.');
    for (int j = 0; j < dec; ++j) {
      int idx = r.point + j;
      put(idx >= 0 && idx < r.n ? r.d[idx] : '0');
    }
  }
  return len;
}

// STR(): right-aligned in len characters. Decimals that do not fit are given
// up first (12345.678 in 7 with 2 decimals is "12345.7"); when the integer
// part does not fit either the result is asterisks.
void appendStr(std::string& out, double v, int len, int dec) {
  if (len <= 0) return;
  if (len > 255) len = 255;
  if (dec < 0) dec = 0;
  if (std::isfinite(v)) {
    char buf[256];
    for (int d = std::min(dec, std::max(0, len - 2)); d >= 0; --d) {
      int n = formatFixed(buf, int(sizeof buf), v, d);
      if (n <= len) {
        out.append(size_t(len - n), ' ');
        out.append(buf, size_t(n));
        return;
      }
    }
  }
  out.append(size_t(len), '*');
}

double roundTo(double v, int dec) {
  if (!std::isfinite(v)) return v;
  if (dec >= 0 && v == std::floor(v)) return v;
  Digits r = roundDigits(std::fabs(v), dec);
  if (r.n == 0) return 0.0;
  char buf[64];
  int k = 0;
  if (v < 0) buf[k++] = '-';
  buf[k++] = '0';
  buf[k++] = '.';
  std::memcpy(buf + k, r.d, size_t(r.n));
  k += r.n;
  std::snprintf(buf + k, sizeof buf - size_t(k), "e%d", r.point);
  return std::strtod(buf, nullptr);
}

// A number as PADL() and friends show it: no padding, no trailing zeros.
void appendNumberText(std::string& out, double v) {
  char buf[256];
  int n = formatFixed(buf, int(sizeof buf), v, 10);
  if (n > int(sizeof buf)) {
    n = std::snprintf(buf, sizeof buf, "%.15g", v);
  } else if (std::memchr(buf, '.', size_t(n))) {
    while (buf[n - 1] == '0') --n;
    if (buf[n - 1] == '.') --n;
  }
  out.append(buf, size_t(n));
}

double parseVal(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  char buf[80];
  size_t k = 0;
  auto isDigit = [&](size_t j) { return j < n && s[j] >= '0' && s[j] <= '9'; };
  if (i < n && (s[i] == '+' || s[i] == '-')) buf[k++] = s[i++];
  bool digits = false;
  while (isDigit(i) && k < 60) buf[k++] = s[i++], digits = true;
  if (i < n && s[i] == '.') {
    buf[k++] = s[i++];
    while (isDigit(i) && k < 70) buf[k++] = s[i++], digits = true;
  }
  if (!digits) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (isDigit(j)) {
      buf[k++] = 'e';
      if (s[j - 1] == '-') buf[k++] = '-';
      for (size_t q = 0; isDigit(j) && q < 4; ++q) buf[k++] = s[j++];
    }
  }
  buf[k] = 0;
  return std::strtod(buf, nullptr);
}

// ---------------------------------------------------------------------------
// Dates and times.

void appendDigits(std::string& out, int v, int width) {
  char buf[12];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = char('0' + v % 10);
    v /= 10;
  }
  out.append(buf, size_t(width));
}

void appendDtos(std::string& out, int32_t jdn) {
  if (jdn <= 0) {
    out.append(8, ' ');
    return;
  }
  int y, m, d;
  civilFromJulian(jdn, y, m, d);
  appendDigits(out, y % 10000, 4);
  appendDigits(out, m, 2);
  appendDigits(out, d, 2);
}

void appendDtoc(std::string& out, int32_t jdn) {
  if (jdn <= 0) {
    out += "  /  /    ";
    return;
  }
  int y, m, d;
  civilFromJulian(jdn, y, m, d);
  appendDigits(out, m, 2);
  out += '/';
  appendDigits(out, d, 2);
  out += '/';
  appendDigits(out, y % 10000, 4);
}

// The day and the second of the day, the milliseconds rounded.
void splitStamp(const Value& v, int32_t& jdn, int& secs) {
  jdn = v.julian();
  int64_t s = (int64_t(v.msecs()) + 500) / 1000;
  if (s >= 86400) {
    ++jdn;
    s -= 86400;
  }
  secs = int(s);
}

void appendClock(std::string& out, int secs, bool twelve) {
  int h = secs / 3600;
  if (twelve) appendDigits(out, h % 12 == 0 ? 12 : h % 12, 2);
  else appendDigits(out, h, 2);
  out += ':';
  appendDigits(out, secs / 60 % 60, 2);
  out += ':';
  appendDigits(out, secs % 60, 2);
  if (twelve) out += h < 12 ? " AM" : " PM";
}

// TTOC(t, mode): 0 "MM/DD/YYYY hh:mm:ss AM", 1 "YYYYMMDDhhmmss",
// 2 "hh:mm:ss AM", 3 "YYYY-MM-DDThh:mm:ss". The empty value gives blanks
// of the same width.
void appendTtoc(std::string& out, const Value& v, int mode) {
  int32_t jdn;
  int secs;
  splitStamp(v, jdn, secs);
  if (v.julian() <= 0) {
    switch (mode) {
      case 1: out.append(14, ' '); break;
      case 2: out += "  :  :     "; break;
      case 3: out.append(19, ' '); break;
      default: out += "  /  /       :  :     "; break;
    }
    return;
  }
  int y, m, d;
  civilFromJulian(jdn, y, m, d);
  switch (mode) {
    case 1:
      appendDtos(out, jdn);
      appendDigits(out, secs / 3600, 2);
      appendDigits(out, secs / 60 % 60, 2);
      appendDigits(out, secs % 60, 2);
      break;
    case 2: appendClock(out, secs, true); break;
    case 3:
      appendDigits(out, y % 10000, 4);
      out += '-';
      appendDigits(out, m, 2);
      out += '-';
      appendDigits(out, d, 2);
      out += 'T';
      appendClock(out, secs, false);
      break;
    default:
      appendDtoc(out, jdn);
      out += ' ';
      appendClock(out, secs, true);
      break;
  }
}

Value addDays(const Value& d, double n) {
  if (d.julian() <= 0) return d;  // the empty date stays empty
  double j = double(d.julian()) + std::trunc(n);
  if (!(j > 0 && j < 1e8)) overflow("+");
  return Value::date(int32_t(j));
}

Value addSeconds(const Value& t, double s) {
  if (t.julian() <= 0) return t;
  double ms = std::round(s * 1000);
  if (!(std::fabs(ms) < 1e17)) overflow("+");
  int64_t total = stampOf(t) + int64_t(ms);
  if (total < kMsPerDay) overflow("+");
  return Value::dateTime(int32_t(total / kMsPerDay), int32_t(total % kMsPerDay));
}

// A value shown as text (PADL() of a number and the like).
void appendAsText(std::string& out, const Value& v) {
  switch (v.type()) {
    case Type::Text:
    case Type::Binary: out += v.str(); break;
    case Type::Number: appendNumberText(out, v.num()); break;
    case Type::Logical: out += v.boolean() ? ".T." : ".F."; break;
    case Type::Date: appendDtoc(out, v.julian()); break;
    case Type::DateTime: appendTtoc(out, v, 0); break;
    case Type::Null: out += ".NULL."; break;
  }
}

// ---------------------------------------------------------------------------
// Comparison.

int cmp3(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int cmp3(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Text comparison with SET EXACT OFF: over the length of the right-hand
// text, so "abc" = "ab" but not "ab" = "abc" nor "ab" = "ab ".
int compareText(std::string_view l, std::string_view r) {
  size_t n = std::min(l.size(), r.size());
  int c = n ? std::memcmp(l.data(), r.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return l.size() >= r.size() ? 0 : -1;
}

// Full ordering of two values of one type (texts byte by byte).
int orderCompare(const Value& a, const Value& b, const char* what) {
  if (a.isNumber() && b.isNumber()) return cmp3(a.num(), b.num());
  if (isStr(a) && isStr(b)) {
    int c = a.str().compare(b.str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (isDateLike(a) && isDateLike(b)) return cmp3(stampOf(a), stampOf(b));
  if (a.isLogical() && b.isLogical()) return int(a.boolean()) - int(b.boolean());
  mismatch(what);
}

// The ordering the relational operators use.
int relCompare(const Value& a, const Value& b, const char* what) {
  if (isStr(a) && isStr(b)) return compareText(a.str(), b.str());
  return orderCompare(a, b, what);
}

// ---------------------------------------------------------------------------
// Nodes.

class Literal : public Node {
 public:
  explicit Literal(Value v) : Node("literal"), v_(std::move(v)) {}
  Value eval(const ExprContext&) const override { return v_; }
  bool appendText(const ExprContext&, std::string& out, const char* op) const override {
    if (v_.isNull()) return false;
    if (!isStr(v_)) mismatch(op);
    out += v_.str();
    return true;
  }
  const Value* constant() const override { return &v_; }
  bool textOnly() const override { return isStr(v_); }

 private:
  Value v_;
};

class FieldNode : public Node {
 public:
  FieldNode(std::string alias, std::string field) : Node(""), alias_(std::move(alias)), field_(std::move(field)) {
    name = field_.c_str();  // the node is never moved, so the pointer stays valid
  }
  Value eval(const ExprContext& c) const override { return c.field(alias_, field_); }
  bool appendText(const ExprContext& c, std::string& out, const char* op) const override {
    Value v = c.field(alias_, field_);
    if (v.isNull()) return false;
    if (!isStr(v)) mismatch(op);
    out += v.str();
    return true;
  }
  void collectFields(std::vector<std::string>& out) const override {
    if (std::find(out.begin(), out.end(), field_) == out.end()) out.push_back(field_);
  }

 private:
  std::string alias_, field_;
};

class NegNode : public Node {
 public:
  explicit NegNode(std::vector<NodePtr> k) : Node("-", std::move(k)) {}
  Value eval(const ExprContext& c) const override {
    Value v = kids[0]->eval(c);
    if (v.isNull()) return v;
    if (!v.isNumber()) mismatch(name);
    return Value::number(-v.num());
  }
};

class NotNode : public Node {
 public:
  explicit NotNode(std::vector<NodePtr> k) : Node(".NOT.", std::move(k)) {}
  Value eval(const ExprContext& c) const override {
    Value v = kids[0]->eval(c);
    if (v.isNull()) return v;
    if (!v.isLogical()) mismatch(name);
    return Value::logical(!v.boolean());
  }
};

// .AND. / .OR., short-circuit, with null as "unknown".
class LogicNode : public Node {
 public:
  LogicNode(bool isAnd, std::vector<NodePtr> k) : Node(isAnd ? ".AND." : ".OR.", std::move(k)), and_(isAnd) {}
  Value eval(const ExprContext& c) const override {
    Value l = kids[0]->eval(c);
    if (!l.isNull() && !l.isLogical()) mismatch(name);
    if (l.isLogical() && l.boolean() != and_) return l;  // .F. .AND. x, .T. .OR. x
    Value r = kids[1]->eval(c);
    if (!r.isNull() && !r.isLogical()) mismatch(name);
    if (l.isNull()) return (r.isLogical() && r.boolean() != and_) ? r : Value::null();
    return r;
  }

 private:
  bool and_;
};

Value arith(char op, const Value& a, const Value& b) {
  const char* what = op == '+' ? "+" : "-";
  if (a.isNull() || b.isNull()) return Value::null();
  switch (a.type()) {
    case Type::Number:
      if (b.isNumber()) return Value::number(op == '+' ? a.num() + b.num() : a.num() - b.num());
      if (op == '+' && b.isDate()) return addDays(b, a.num());
      if (op == '+' && b.isDateTime()) return addSeconds(b, a.num());
      break;
    case Type::Date:
      if (b.isNumber()) return addDays(a, op == '+' ? b.num() : -b.num());
      if (op == '-' && b.isDate()) return Value::number(double(a.julian()) - double(b.julian()));
      break;
    case Type::DateTime:
      if (b.isNumber()) return addSeconds(a, op == '+' ? b.num() : -b.num());
      if (op == '-' && b.isDateTime()) return Value::number(double(stampOf(a) - stampOf(b)) / 1000.0);
      break;
    default: break;
  }
  mismatch(what);
}

// A chain of + and -: text concatenation (with "-" moving the left part's
// trailing blanks to the end), numeric sums, or date arithmetic.
class AddNode : public Node {
 public:
  AddNode(std::vector<NodePtr> k, std::vector<char> ops) : Node("+", std::move(k)), ops_(std::move(ops)) {
    text_ = kids[0]->textOnly();
  }
  bool textOnly() const override { return text_; }

  Value eval(const ExprContext& c) const override {
    std::string out;
    if (text_) {
      out.reserve(hint_.load(std::memory_order_relaxed));
      if (!appendText(c, out, name)) return Value::null();
      return finish(std::move(out));
    }
    Value acc = kids[0]->eval(c);
    if (isStr(acc)) {
      out.reserve(std::max(hint_.load(std::memory_order_relaxed), acc.str().size() + 16));
      out += acc.str();
      if (!appendFrom(c, out, 0)) return Value::null();
      return finish(std::move(out));
    }
    for (size_t i = 1; i < kids.size(); ++i) {
      if (acc.isNull()) return acc;
      Value tmp;
      const Value& b = get(*kids[i], c, tmp);
      acc = arith(ops_[i - 1], acc, b);
    }
    return acc;
  }

  bool appendText(const ExprContext& c, std::string& out, const char* op) const override {
    size_t start = out.size();
    if (!kids[0]->appendText(c, out, op)) return false;
    return appendFrom(c, out, start);
  }

 private:
  bool appendFrom(const ExprContext& c, std::string& out, size_t start) const {
    for (size_t i = 1; i < kids.size(); ++i) {
      if (ops_[i - 1] == '+') {
        if (!kids[i]->appendText(c, out, "+")) return false;
      } else {
        size_t end = out.size(), t = end;
        while (t > start && out[t - 1] == ' ') --t;
        out.resize(t);
        if (!kids[i]->appendText(c, out, "-")) return false;
        out.append(end - t, ' ');
      }
    }
    return true;
  }

  Value finish(std::string&& out) const {
    if (out.size() > hint_.load(std::memory_order_relaxed)) hint_.store(out.size(), std::memory_order_relaxed);
    return Value::text(std::move(out));
  }

  std::vector<char> ops_;
  bool text_ = false;
  mutable std::atomic<size_t> hint_{32};  // the longest result so far, to reserve once
};

class MulNode : public Node {
 public:
  MulNode(char op, std::vector<NodePtr> k) : Node(opName(op), std::move(k)), op_(op) {}
  Value eval(const ExprContext& c) const override {
    Value ta, tb;
    const Value& a = get(*kids[0], c, ta);
    const Value& b = get(*kids[1], c, tb);
    if (a.isNull() || b.isNull()) return Value::null();
    if (!a.isNumber() || !b.isNumber()) mismatch(name);
    double x = a.num(), y = b.num();
    switch (op_) {
      case '*': return Value::number(x * y);
      case '/':
        if (y == 0) divisionByZero(name);
        return Value::number(x / y);
      case '%': {
        if (y == 0) divisionByZero(name);
        double r = std::fmod(x, y);
        if (r != 0 && ((r < 0) != (y < 0))) r += y;  // the sign of the divisor, as MOD()
        return Value::number(r);
      }
      default: {
        double r = std::pow(x, y);
        if (std::isnan(r)) overflow(name);
        return Value::number(r);
      }
    }
  }

 private:
  static const char* opName(char op) {
    switch (op) {
      case '*': return "*";
      case '/': return "/";
      case '%': return "%";
      default: return "^";
    }
  }
  char op_;
};

enum class Cmp : uint8_t { Eq, EqEq, Ne, Lt, Le, Gt, Ge };

class CompareNode : public Node {
 public:
  CompareNode(Cmp op, const char* opText, std::vector<NodePtr> k) : Node(opText, std::move(k)), op_(op) {}
  Value eval(const ExprContext& c) const override {
    Value ta, tb;
    const Value& a = get(*kids[0], c, ta);
    const Value& b = get(*kids[1], c, tb);
    if (a.isNull() || b.isNull()) return Value::null();
    if (op_ == Cmp::EqEq) {
      if (isStr(a) && isStr(b)) return Value::logical(a.str() == b.str());
      return Value::logical(orderCompare(a, b, name) == 0);
    }
    int k = relCompare(a, b, name);
    switch (op_) {
      case Cmp::Eq: return Value::logical(k == 0);
      case Cmp::Ne: return Value::logical(k != 0);
      case Cmp::Lt: return Value::logical(k < 0);
      case Cmp::Le: return Value::logical(k <= 0);
      case Cmp::Gt: return Value::logical(k > 0);
      default: return Value::logical(k >= 0);
    }
  }

 private:
  Cmp op_;
};

class ContainsNode : public Node {
 public:
  explicit ContainsNode(std::vector<NodePtr> k) : Node("$", std::move(k)) {}
  Value eval(const ExprContext& c) const override {
    Value ta, tb;
    const Value& a = get(*kids[0], c, ta);
    const Value& b = get(*kids[1], c, tb);
    if (a.isNull() || b.isNull()) return Value::null();
    if (!isStr(a) || !isStr(b)) mismatch(name);
    return Value::logical(!a.str().empty() && b.str().find(a.str()) != std::string::npos);
  }
};

// ---------------------------------------------------------------------------
// Functions that yield text: they work in the caller's buffer.

class TextNode : public Node {
 public:
  using Node::Node;
  Value eval(const ExprContext& c) const final {
    std::string s;
    if (!appendText(c, s, name)) return Value::null();
    return Value::text(std::move(s));
  }
  bool textOnly() const final { return true; }
};

// STR() and STRZERO().
class StrNode : public TextNode {
 public:
  StrNode(const char* n, std::vector<NodePtr> k, bool zero) : TextNode(n, std::move(k)), zero_(zero) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    double v, len = 10, dec = 0;
    if (!numArg(*kids[0], c, v, name)) return false;
    if (kids.size() > 1 && !numArg(*kids[1], c, len, name)) return false;
    if (kids.size() > 2 && !numArg(*kids[2], c, dec, name)) return false;
    size_t s = out.size();
    appendStr(out, v, toInt(len), toInt(dec));
    if (zero_ && s < out.size() && out[s] != '*') {
      size_t p = s;
      while (p < out.size() && out[p] == ' ') ++p;
      if (p < out.size() && out[p] == '-' && p > s) {
        out[s] = '-';
        std::fill(out.begin() + long(s) + 1, out.begin() + long(p) + 1, '0');
      } else {
        std::fill(out.begin() + long(s), out.begin() + long(p), '0');
      }
    }
    return true;
  }

 private:
  bool zero_;
};

class CaseNode : public TextNode {
 public:
  CaseNode(const char* n, std::vector<NodePtr> k, bool up) : TextNode(n, std::move(k)), up_(up) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    size_t s = out.size();
    if (!kids[0]->appendText(c, out, name)) return false;
    const Codepage& cp = c.codepage();
    for (size_t i = s; i < out.size(); ++i) {
      auto b = static_cast<uint8_t>(out[i]);
      out[i] = static_cast<char>(up_ ? cp.upperByte(b) : cp.lowerByte(b));
    }
    return true;
  }

 private:
  bool up_;
};

// LEFT(), RIGHT(), SUBSTR().
class SliceNode : public TextNode {
 public:
  enum Kind { Left, Right, Substr };
  SliceNode(const char* n, std::vector<NodePtr> k, Kind kind) : TextNode(n, std::move(k)), kind_(kind) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    double a = 0, b = 0;
    if (!numArg(*kids[1], c, a, name)) return false;
    bool hasLen = kids.size() > 2;
    if (hasLen && !numArg(*kids[2], c, b, name)) return false;
    size_t s = out.size();
    if (!kids[0]->appendText(c, out, name)) return false;
    long len = long(out.size() - s);
    long from = 0, count = len;
    int n = toInt(a);
    switch (kind_) {
      case Left: count = std::clamp<long>(n, 0, len); break;
      case Right:
        count = std::clamp<long>(n, 0, len);
        from = len - count;
        break;
      case Substr:
        // 0 counts as 1; a negative start counts from the end.
        from = n > 0 ? n - 1 : (n == 0 ? 0 : std::max<long>(0, len + n));
        if (from > len) from = len;
        count = len - from;
        if (hasLen) count = std::clamp<long>(toInt(b), 0, count);
        break;
    }
    out.resize(s + size_t(from + count));
    out.erase(s, size_t(from));
    return true;
  }

 private:
  Kind kind_;
};

// PADR(), PADL(), PADC(): any value, shown as text, padded or cut to n.
class PadNode : public TextNode {
 public:
  PadNode(const char* n, std::vector<NodePtr> k, char side) : TextNode(n, std::move(k)), side_(side) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    double n;
    if (!numArg(*kids[1], c, n, name)) return false;
    char fill = ' ';
    if (kids.size() > 2) {
      Value tf;
      const Value& f = get(*kids[2], c, tf);
      if (f.isNull()) return false;
      if (!isStr(f)) mismatch(name);
      if (!f.str().empty()) fill = f.str()[0];
    }
    size_t s = out.size();
    Value tv;
    const Value& v = get(*kids[0], c, tv);
    if (v.isNull()) return false;
    appendAsText(out, v);
    long width = std::max(0, toInt(n));
    long have = long(out.size() - s);
    if (have >= width) {
      out.resize(s + size_t(width));
      return true;
    }
    size_t extra = size_t(width - have);
    size_t before = side_ == 'R' ? 0 : (side_ == 'L' ? extra : extra / 2);
    out.append(extra - before, fill);
    if (before) out.insert(s, before, fill);
    return true;
  }

 private:
  char side_;
};

// ALLTRIM(), LTRIM(), RTRIM()/TRIM(): blanks only.
class TrimNode : public TextNode {
 public:
  TrimNode(const char* n, std::vector<NodePtr> k, bool left, bool right)
      : TextNode(n, std::move(k)), left_(left), right_(right) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    size_t s = out.size();
    if (!kids[0]->appendText(c, out, name)) return false;
    if (right_) {
      size_t e = out.size();
      while (e > s && out[e - 1] == ' ') --e;
      out.resize(e);
    }
    if (left_) {
      size_t p = s;
      while (p < out.size() && out[p] == ' ') ++p;
      out.erase(s, p - s);
    }
    return true;
  }

 private:
  bool left_, right_;
};

// DTOS(), DTOC(), TTOC().
class DateTextNode : public TextNode {
 public:
  enum Kind { Dtos, Dtoc, Ttoc };
  DateTextNode(const char* n, std::vector<NodePtr> k, Kind kind) : TextNode(n, std::move(k)), kind_(kind) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    Value tv;
    const Value& v = get(*kids[0], c, tv);
    if (v.isNull()) return false;
    if (!isDateLike(v)) mismatch(name);
    double mode = 0;
    if (kids.size() > 1 && !numArg(*kids[1], c, mode, name)) return false;
    switch (kind_) {
      case Dtos: appendDtos(out, v.julian()); break;
      case Dtoc:
        if (toInt(mode) == 1) appendDtos(out, v.julian());
        else appendDtoc(out, v.julian());
        break;
      case Ttoc: {
        int m = toInt(mode);
        appendTtoc(out, v, m >= 1 && m <= 3 ? m : 0);
        break;
      }
    }
    return true;
  }

 private:
  Kind kind_;
};

constexpr double kMaxText = 16 * 1024 * 1024;

// SPACE(), REPLICATE(), CHR().
class RepeatNode : public TextNode {
 public:
  enum Kind { Space, Replicate, Chr };
  RepeatNode(const char* n, std::vector<NodePtr> k, Kind kind) : TextNode(n, std::move(k)), kind_(kind) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    double n;
    if (kind_ == Chr) {
      if (!numArg(*kids[0], c, n, name)) return false;
      out += static_cast<char>(toInt(n) & 0xFF);
      return true;
    }
    if (!numArg(*kids[kind_ == Space ? 0 : 1], c, n, name)) return false;
    if (kind_ == Space) {
      if (n > kMaxText) overflow(name);
      if (n >= 1) out.append(size_t(n), ' ');
      return true;
    }
    Value tv;
    const Value& v = get(*kids[0], c, tv);
    if (v.isNull()) return false;
    if (!isStr(v)) mismatch(name);
    if (n >= 1 && !v.str().empty()) {
      if (n * double(v.str().size()) > kMaxText) overflow(name);
      for (size_t i = 0; i < size_t(n); ++i) out += v.str();
    }
    return true;
  }

 private:
  Kind kind_;
};

// STRTRAN(s, find [, repl [, start [, count]]]) and CHRTRAN(s, from, to).
class TranNode : public TextNode {
 public:
  TranNode(const char* n, std::vector<NodePtr> k, bool chr) : TextNode(n, std::move(k)), chr_(chr) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    Value t[3];
    for (size_t i = 0; i < 3 && i < kids.size(); ++i) {
      t[i] = kids[i]->eval(c);
      if (t[i].isNull()) return false;
      if (!isStr(t[i])) mismatch(name);
    }
    const std::string& s = t[0].str();
    const std::string& a = t[1].str();
    const std::string& b = t[2].str();  // empty when not given
    if (chr_) {
      for (char ch : s) {
        size_t p = a.find(ch);
        if (p == std::string::npos) out += ch;
        else if (p < b.size()) out += b[p];
      }
      return true;
    }
    double first = 1, count = -1;
    if (kids.size() > 3 && !numArg(*kids[3], c, first, name)) return false;
    if (kids.size() > 4 && !numArg(*kids[4], c, count, name)) return false;
    if (a.empty()) {
      out += s;
      return true;
    }
    long seen = 0, done = 0;
    size_t i = 0;
    while (i < s.size()) {
      size_t p = s.find(a, i);
      if (p == std::string::npos) break;
      out.append(s, i, p - i);
      ++seen;
      if (seen >= first && (count < 0 || done < count)) {
        out += b;
        ++done;
      } else {
        out += a;
      }
      i = p + a.size();
    }
    out.append(s, i, std::string::npos);
    return true;
  }

 private:
  bool chr_;
};

// BINTOC(n [, size]): a signed integer in `size` bytes, most significant
// first with the sign bit flipped, so that byte order is numeric order.
class BintocNode : public TextNode {
 public:
  BintocNode(const char* n, std::vector<NodePtr> k) : TextNode(n, std::move(k)) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    double v, size = 4;
    if (!numArg(*kids[0], c, v, name)) return false;
    if (kids.size() > 1 && !numArg(*kids[1], c, size, name)) return false;
    int bytes = toInt(size);
    if (bytes != 1 && bytes != 2 && bytes != 4) mismatch(name);
    double lim = std::ldexp(1.0, bytes * 8 - 1);
    double t = std::trunc(v);
    if (!(t >= -lim && t < lim)) overflow(name);
    auto u = static_cast<uint32_t>(static_cast<int64_t>(t)) ^ (1u << (bytes * 8 - 1));
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((u >> (i * 8)) & 0xFF);
    return true;
  }
};

class IifNode : public Node {
 public:
  IifNode(const char* n, std::vector<NodePtr> k) : Node(n, std::move(k)) {}
  Value eval(const ExprContext& c) const override { return kids[pick(c)]->eval(c); }
  bool appendText(const ExprContext& c, std::string& out, const char* op) const override {
    return kids[pick(c)]->appendText(c, out, op);
  }
  bool textOnly() const override { return kids[1]->textOnly() && kids[2]->textOnly(); }

 private:
  size_t pick(const ExprContext& c) const {
    Value tv;
    const Value& v = get(*kids[0], c, tv);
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
    return deleted_ ? Value::logical(c.deleted()) : Value::number(double(c.recno()));
  }
  void collectFields(std::vector<std::string>&) const override {}

 private:
  bool deleted_;
};

// Functions that yield other values: their arguments are evaluated first.
using Fn = Value (*)(const ExprContext& c, const Value* a, size_t n);

class FuncNode : public Node {
 public:
  FuncNode(const char* n, std::vector<NodePtr> k, Fn fn, bool nullIn)
      : Node(n, std::move(k)), fn_(fn), nullIn_(nullIn) {}
  Value eval(const ExprContext& c) const override {
    Value small[4];
    std::vector<Value> many;
    Value* a = small;
    if (kids.size() > 4) {
      many.resize(kids.size());
      a = many.data();
    }
    for (size_t i = 0; i < kids.size(); ++i) {
      a[i] = kids[i]->eval(c);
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

const std::string& needStr(const Value& v, const char* what) {
  if (!isStr(v)) mismatch(what);
  return v.str();
}

const Value& needDate(const Value& v, const char* what) {
  if (!isDateLike(v)) mismatch(what);
  return v;
}

bool isEmptyValue(const Value& v) {
  switch (v.type()) {
    case Type::Null: return false;
    case Type::Text:
      return std::all_of(v.str().begin(), v.str().end(),
                         [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; });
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
Value fnNvl(const ExprContext&, const Value* a, size_t) { return a[0].isNull() ? a[1] : a[0]; }
Value fnLen(const ExprContext&, const Value* a, size_t) {
  return Value::number(double(needStr(a[0], "LEN").size()));
}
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
  int dec = n > 1 ? toInt(needNum(a[1], "ROUND")) : 0;
  return Value::number(roundTo(v, std::clamp(dec, -400, 400)));
}
Value fnMod(const ExprContext&, const Value* a, size_t) {
  double x = needNum(a[0], "MOD"), y = needNum(a[1], "MOD");
  if (y == 0) divisionByZero("MOD");
  double r = std::fmod(x, y);
  if (r != 0 && ((r < 0) != (y < 0))) r += y;
  return Value::number(r);
}
Value minMax(const Value* a, size_t n, bool max, const char* what) {
  size_t best = 0;
  for (size_t i = 1; i < n; ++i) {
    int k = orderCompare(a[i], a[best], what);
    if (max ? k > 0 : k < 0) best = i;
  }
  if (n == 1) orderCompare(a[0], a[0], what);  // still a type check
  return a[best];
}
Value fnMin(const ExprContext&, const Value* a, size_t n) { return minMax(a, n, false, "MIN"); }
Value fnMax(const ExprContext&, const Value* a, size_t n) { return minMax(a, n, true, "MAX"); }
Value fnBetween(const ExprContext&, const Value* a, size_t) {
  return Value::logical(relCompare(a[0], a[1], "BETWEEN") >= 0 && relCompare(a[0], a[2], "BETWEEN") <= 0);
}
Value fnInlist(const ExprContext&, const Value* a, size_t n) {
  for (size_t i = 1; i < n; ++i)
    if (relCompare(a[0], a[i], "INLIST") == 0) return Value::logical(true);
  return Value::logical(false);
}
Value datePart(const Value& v, int part, const char* what) {
  needDate(v, what);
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
  return Value::number(j <= 0 ? 0 : (j + 1) % 7 + 1);  // 1 is Sunday
}
Value timePart(const Value& v, int part, const char* what) {
  needDate(v, what);
  int32_t jdn;
  int secs;
  splitStamp(v, jdn, secs);
  return Value::number(part == 0 ? secs / 3600 : (part == 1 ? secs / 60 % 60 : secs % 60));
}
Value fnHour(const ExprContext&, const Value* a, size_t) { return timePart(a[0], 0, "HOUR"); }
Value fnMinute(const ExprContext&, const Value* a, size_t) { return timePart(a[0], 1, "MINUTE"); }
Value fnSec(const ExprContext&, const Value* a, size_t) { return timePart(a[0], 2, "SEC"); }
Value fnTtod(const ExprContext&, const Value* a, size_t) { return Value::date(needDate(a[0], "TTOD").julian()); }
Value fnDtot(const ExprContext&, const Value* a, size_t) {
  const Value& v = needDate(a[0], "DTOT");
  return v.isDateTime() ? v : Value::dateTime(v.julian(), 0);
}
Value fnAsc(const ExprContext&, const Value* a, size_t) {
  const std::string& s = needStr(a[0], "ASC");
  return Value::number(s.empty() ? 0 : static_cast<uint8_t>(s[0]));
}
Value fnAt(const ExprContext&, const Value* a, size_t n) {
  const std::string& needle = needStr(a[0], "AT");
  const std::string& hay = needStr(a[1], "AT");
  int occ = n > 2 ? toInt(needNum(a[2], "AT")) : 1;
  if (needle.empty() || occ < 1) return Value::number(0);
  size_t p = std::string::npos, from = 0;
  for (int i = 0; i < occ; ++i) {
    p = hay.find(needle, from);
    if (p == std::string::npos) return Value::number(0);
    from = p + 1;
  }
  return Value::number(double(p + 1));
}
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
  return Value::logical(b != 0 && (cp.upperByte(b) != b || cp.lowerByte(b) != b));
}
Value fnIsUpper(const ExprContext& c, const Value* a, size_t) {
  uint8_t b = firstByte(a[0], "ISUPPER");
  return Value::logical(b != 0 && c.codepage().lowerByte(b) != b);
}
Value fnIsLower(const ExprContext& c, const Value* a, size_t) {
  uint8_t b = firstByte(a[0], "ISLOWER");
  return Value::logical(b != 0 && c.codepage().upperByte(b) != b);
}

// ---------------------------------------------------------------------------
// The function table. Names may be abbreviated to four letters or more.

using Maker = NodePtr (*)(const char* name, std::vector<NodePtr>&& args);

struct FuncDef {
  const char* name;
  int8_t minArgs, maxArgs;  // maxArgs -1: any number
  Maker make;               // a node of its own, or
  Fn fn;                    // a FuncNode calling fn
  bool nullIn;              // for fn: a null argument gives null
};

template <class T, auto... Extra>
NodePtr makeNode(const char* name, std::vector<NodePtr>&& args) {
  return std::make_unique<T>(name, std::move(args), Extra...);
}

const FuncDef kFuncs[] = {
    {"STR", 1, 3, makeNode<StrNode, false>, nullptr, false},
    {"STRZERO", 1, 3, makeNode<StrNode, true>, nullptr, false},
    {"UPPER", 1, 1, makeNode<CaseNode, true>, nullptr, false},
    {"LOWER", 1, 1, makeNode<CaseNode, false>, nullptr, false},
    {"LEFT", 2, 2, makeNode<SliceNode, SliceNode::Left>, nullptr, false},
    {"RIGHT", 2, 2, makeNode<SliceNode, SliceNode::Right>, nullptr, false},
    {"SUBSTR", 2, 3, makeNode<SliceNode, SliceNode::Substr>, nullptr, false},
    {"PADR", 2, 3, makeNode<PadNode, 'R'>, nullptr, false},
    {"PADL", 2, 3, makeNode<PadNode, 'L'>, nullptr, false},
    {"PADC", 2, 3, makeNode<PadNode, 'C'>, nullptr, false},
    {"ALLTRIM", 1, 1, makeNode<TrimNode, true, true>, nullptr, false},
    {"LTRIM", 1, 1, makeNode<TrimNode, true, false>, nullptr, false},
    {"RTRIM", 1, 1, makeNode<TrimNode, false, true>, nullptr, false},
    {"TRIM", 1, 1, makeNode<TrimNode, false, true>, nullptr, false},
    {"DTOS", 1, 1, makeNode<DateTextNode, DateTextNode::Dtos>, nullptr, false},
    {"DTOC", 1, 2, makeNode<DateTextNode, DateTextNode::Dtoc>, nullptr, false},
    {"TTOC", 1, 2, makeNode<DateTextNode, DateTextNode::Ttoc>, nullptr, false},
    {"SPACE", 1, 1, makeNode<RepeatNode, RepeatNode::Space>, nullptr, false},
    {"REPLICATE", 2, 2, makeNode<RepeatNode, RepeatNode::Replicate>, nullptr, false},
    {"CHR", 1, 1, makeNode<RepeatNode, RepeatNode::Chr>, nullptr, false},
    {"STRTRAN", 2, 5, makeNode<TranNode, false>, nullptr, false},
    {"CHRTRAN", 3, 3, makeNode<TranNode, true>, nullptr, false},
    {"BINTOC", 1, 2, makeNode<BintocNode>, nullptr, false},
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

const FuncDef* findFunc(std::string_view upperName) {
  for (const auto& f : kFuncs)
    if (upperName == f.name) return &f;
  if (upperName.size() >= 4)
    for (const auto& f : kFuncs)
      if (std::string_view(f.name).starts_with(upperName)) return &f;
  return nullptr;
}

// ---------------------------------------------------------------------------
// The parser.

enum class T : uint8_t {
  End, Num, Str, Date, True, False, Null, Ident, LParen, RParen, Comma,
  Plus, Minus, Star, Slash, Percent, Pow, Eq, EqEq, Ne, Lt, Gt, Le, Ge,
  Dollar, And, Or, Not, Arrow, Dot,
};

struct Tok {
  T t;
  size_t pos;
  std::string_view text;
  Value v;  // literals
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isIdentStart(char c) { return isAlpha(c) || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }

std::vector<NodePtr> list(NodePtr a) {
  std::vector<NodePtr> v;
  v.push_back(std::move(a));
  return v;
}
std::vector<NodePtr> list(NodePtr a, NodePtr b) {
  std::vector<NodePtr> v;
  v.push_back(std::move(a));
  v.push_back(std::move(b));
  return v;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) { lex(); }

  NodePtr parse() {
    NodePtr n = parseOr();
    if (peek().t != T::End) fail(peek().pos, "unexpected " + describe(peek()));
    return n;
  }

 private:
  [[noreturn]] void fail(size_t pos, const std::string& why) const {
    throw Error(kSyntaxError, "Syntax error in expression \"" + std::string(s_) + "\" at position " +
                                  std::to_string(pos + 1) + ": " + why);
  }

  static std::string describe(const Tok& t) {
    if (t.t == T::End) return "end of expression";
    return "\"" + std::string(t.text) + "\"";
  }

  // --- lexer ---

  void push(T t, size_t pos, size_t len, Value v = Value()) { toks_.push_back(Tok{t, pos, s_.substr(pos, len), std::move(v)}); }

  void lex() {
    size_t p = 0, n = s_.size();
    for (;;) {
      while (p < n && (s_[p] == ' ' || s_[p] == '\t' || s_[p] == '\r' || s_[p] == '\n')) ++p;
      if (p >= n) {
        push(T::End, n, 0);
        return;
      }
      size_t st = p;
      char c = s_[p];
      char c1 = p + 1 < n ? s_[p + 1] : '\0';
      bool afterQualifier = !toks_.empty() && (toks_.back().t == T::Dot || toks_.back().t == T::Arrow);
      if (isIdentStart(c)) {
        while (p < n && isIdentChar(s_[p])) ++p;
        std::string_view w = s_.substr(st, p - st);
        T t = T::Ident;
        if (!afterQualifier) {
          if (iequals(w, "AND")) t = T::And;
          else if (iequals(w, "OR")) t = T::Or;
          else if (iequals(w, "NOT")) t = T::Not;
        }
        push(t, st, p - st);
        continue;
      }
      if (isDigit(c) || (c == '.' && isDigit(c1))) {
        p = lexNumber(st);
        continue;
      }
      size_t len = 1;
      T t;
      switch (c) {
        case '.': {
          if (size_t wl = lexDotWord(st)) {
            p = st + wl;
            continue;
          }
          if (!toks_.empty() && toks_.back().t == T::Ident && isIdentStart(c1)) {
            t = T::Dot;
            break;
          }
          fail(st, "unexpected \".\"");
        }
        case '"':
        case '\'':
        case '[': {
          size_t e = s_.find(c == '[' ? ']' : c, p + 1);
          if (e == std::string_view::npos) fail(st, "unterminated string");
          push(T::Str, st, e + 1 - st, Value::text(std::string(s_.substr(p + 1, e - p - 1))));
          p = e + 1;
          continue;
        }
        case '{': {
          size_t e = s_.find('}', p + 1);
          if (e == std::string_view::npos) fail(st, "unterminated date");
          push(T::Date, st, e + 1 - st, dateLiteral(s_.substr(p + 1, e - p - 1), st));
          p = e + 1;
          continue;
        }
        case '(': t = T::LParen; break;
        case ')': t = T::RParen; break;
        case ',': t = T::Comma; break;
        case '+': t = T::Plus; break;
        case '-':
          if (c1 == '>') t = T::Arrow, len = 2;
          else t = T::Minus;
          break;
        case '*':
          if (c1 == '*') t = T::Pow, len = 2;
          else t = T::Star;
          break;
        case '/': t = T::Slash; break;
        case '%': t = T::Percent; break;
        case '^': t = T::Pow; break;
        case '$': t = T::Dollar; break;
        case '#': t = T::Ne; break;
        case '=':
          if (c1 == '=') t = T::EqEq, len = 2;
          else if (c1 == '>') t = T::Ge, len = 2;
          else if (c1 == '<') t = T::Le, len = 2;
          else t = T::Eq;
          break;
        case '!':
          if (c1 == '=') t = T::Ne, len = 2;
          else t = T::Not;
          break;
        case '<':
          if (c1 == '>') t = T::Ne, len = 2;
          else if (c1 == '=') t = T::Le, len = 2;
          else t = T::Lt;
          break;
        case '>':
          if (c1 == '=') t = T::Ge, len = 2;
          else t = T::Gt;
          break;
        default: fail(st, "unexpected character");
      }
      push(t, st, len);
      p = st + len;
    }
  }

  // .AND. .OR. .NOT. .T. .F. .Y. .N. .NULL. at p; their length, or 0.
  size_t lexDotWord(size_t p) {
    static const struct {
      const char* word;
      T t;
    } kWords[] = {{"AND.", T::And}, {"OR.", T::Or},   {"NOT.", T::Not}, {"T.", T::True},
                  {"F.", T::False}, {"Y.", T::True},  {"N.", T::False}, {"NULL.", T::Null}};
    for (const auto& w : kWords) {
      size_t wl = std::strlen(w.word);
      if (p + 1 + wl <= s_.size() && iequals(s_.substr(p + 1, wl), w.word)) {
        Value v = w.t == T::True ? Value::logical(true) : w.t == T::False ? Value::logical(false) : Value();
        push(w.t, p, wl + 1, std::move(v));
        return wl + 1;
      }
    }
    return 0;
  }

  size_t lexNumber(size_t st) {
    size_t p = st, n = s_.size();
    while (p < n && isDigit(s_[p])) ++p;
    if (p < n && s_[p] == '.') {
      if (p + 1 < n && isDigit(s_[p + 1])) {
        ++p;
        while (p < n && isDigit(s_[p])) ++p;
      } else if (!(p + 1 < n && isAlpha(s_[p + 1]))) {
        ++p;  // "5." ; but "5.AND." leaves the dot to the operator
      }
    }
    if (p < n && (s_[p] == 'e' || s_[p] == 'E')) {
      size_t q = p + 1;
      if (q < n && (s_[q] == '+' || s_[q] == '-')) ++q;
      if (q < n && isDigit(s_[q])) {
        p = q;
        while (p < n && isDigit(s_[p])) ++p;
      }
    }
    std::string text(s_.substr(st, p - st));
    push(T::Num, st, p - st, Value::number(std::strtod(text.c_str(), nullptr)));
    return p;
  }

  // {^yyyy-mm-dd [hh[:mm[:ss]] [AM|PM]]}, and the empty {} {//} {/:}.
  Value dateLiteral(std::string_view body, size_t pos) const {
    std::string compact;
    for (char ch : body)
      if (ch != ' ') compact += ch;
    if (compact.empty() || compact == "//") return Value::date(0);
    if (compact == "/:" || compact == "//:" || compact == "//::") return Value::dateTime(0, 0);
    size_t i = body.find_first_not_of(' ');
    if (body[i] != '^') fail(pos, "a date is written {^yyyy-mm-dd}");
    ++i;
    auto skip = [&] {
      while (i < body.size() && body[i] == ' ') ++i;
    };
    auto at = [&](std::string_view chars) { return i < body.size() && chars.find(body[i]) != std::string_view::npos; };
    auto number = [&](size_t maxDigits, int& out) {
      skip();
      size_t st = i;
      out = 0;
      while (i < body.size() && isDigit(body[i]) && i - st < maxDigits) out = out * 10 + (body[i++] - '0');
      if (i == st) fail(pos, "invalid date");
      skip();
    };
    auto sep = [&](std::string_view seps) {
      if (!at(seps)) fail(pos, "invalid date");
      ++i;
    };
    int y, m, d, hh = 0, mi = 0, ss = 0;
    number(4, y);
    sep("-/.");
    number(2, m);
    sep("-/.");
    number(2, d);
    if (at("Tt,")) ++i, skip();
    bool time = i < body.size();
    if (time) {
      number(2, hh);
      if (at(":")) ++i, number(2, mi);
      if (at(":")) ++i, number(2, ss);
      if (at("AaPp")) {
        bool pm = at("Pp");
        if (hh < 1 || hh > 12) fail(pos, "invalid time");
        hh = hh % 12 + (pm ? 12 : 0);
        ++i;
        if (at("Mm")) ++i;
        skip();
      }
      if (i != body.size() || hh > 23 || mi > 59 || ss > 59) fail(pos, "invalid time");
    }
    int32_t j = julianDay(y, m, d);
    int cy, cm, cd;
    civilFromJulian(j, cy, cm, cd);
    if (y < 1 || cy != y || cm != m || cd != d) fail(pos, "invalid date");
    return time ? Value::dateTime(j, ((hh * 60 + mi) * 60 + ss) * 1000) : Value::date(j);
  }

  // --- grammar, loosest first ---

  const Tok& peek() const { return toks_[i_]; }
  bool accept(T t) {
    if (toks_[i_].t != t) return false;
    if (t != T::End) ++i_;
    return true;
  }
  void expect(T t, const char* what) {
    if (!accept(t)) fail(peek().pos, std::string(what) + " expected, found " + describe(peek()));
  }

  NodePtr parseOr() {
    NodePtr l = parseAnd();
    while (accept(T::Or)) l = std::make_unique<LogicNode>(false, list(std::move(l), parseAnd()));
    return l;
  }

  NodePtr parseAnd() {
    NodePtr l = parseNot();
    while (accept(T::And)) l = std::make_unique<LogicNode>(true, list(std::move(l), parseNot()));
    return l;
  }

  NodePtr parseNot() {
    if (accept(T::Not)) return std::make_unique<NotNode>(list(parseNot()));
    return parseRel();
  }

  NodePtr parseRel() {
    NodePtr l = parseAdd();
    for (;;) {
      const Tok& t = peek();
      Cmp op;
      switch (t.t) {
        case T::Eq: op = Cmp::Eq; break;
        case T::EqEq: op = Cmp::EqEq; break;
        case T::Ne: op = Cmp::Ne; break;
        case T::Lt: op = Cmp::Lt; break;
        case T::Le: op = Cmp::Le; break;
        case T::Gt: op = Cmp::Gt; break;
        case T::Ge: op = Cmp::Ge; break;
        case T::Dollar: {
          ++i_;
          l = std::make_unique<ContainsNode>(list(std::move(l), parseAdd()));
          continue;
        }
        default: return l;
      }
      static const char* const kNames[] = {"=", "==", "<>", "<", "<=", ">", ">="};
      ++i_;
      l = std::make_unique<CompareNode>(op, kNames[int(op)], list(std::move(l), parseAdd()));
    }
  }

  NodePtr parseAdd() {
    NodePtr first = parseMul();
    if (peek().t != T::Plus && peek().t != T::Minus) return first;
    std::vector<NodePtr> kids = list(std::move(first));
    std::vector<char> ops;
    while (peek().t == T::Plus || peek().t == T::Minus) {
      ops.push_back(peek().t == T::Plus ? '+' : '-');
      ++i_;
      kids.push_back(parseMul());
    }
    return std::make_unique<AddNode>(std::move(kids), std::move(ops));
  }

  NodePtr parseMul() {
    NodePtr l = parseUnary();
    for (;;) {
      char op;
      switch (peek().t) {
        case T::Star: op = '*'; break;
        case T::Slash: op = '/'; break;
        case T::Percent: op = '%'; break;
        default: return l;
      }
      ++i_;
      l = std::make_unique<MulNode>(op, list(std::move(l), parseUnary()));
    }
  }

  NodePtr negate(NodePtr operand) {
    if (const Value* k = operand->constant(); k && k->isNumber()) return std::make_unique<Literal>(Value::number(-k->num()));
    return std::make_unique<NegNode>(list(std::move(operand)));
  }

  NodePtr parseUnary() {
    if (accept(T::Minus)) return negate(parseUnary());
    if (accept(T::Plus)) return parseUnary();
    if (accept(T::Not)) return std::make_unique<NotNode>(list(parseUnary()));
    return parsePow();
  }

  NodePtr parsePow() {
    NodePtr base = parsePrimary();
    while (accept(T::Pow)) {
      NodePtr e = accept(T::Minus) ? negate(parsePrimary()) : parsePrimary();
      base = std::make_unique<MulNode>('^', list(std::move(base), std::move(e)));
    }
    return base;
  }

  NodePtr parsePrimary() {
    const Tok& t = peek();
    switch (t.t) {
      case T::Num:
      case T::Str:
      case T::Date:
      case T::True:
      case T::False:
      case T::Null: ++i_; return std::make_unique<Literal>(t.v);
      case T::LParen: {
        ++i_;
        NodePtr e = parseOr();
        expect(T::RParen, "\")\"");
        return e;
      }
      case T::Ident: return parseName();
      case T::End: fail(t.pos, "incomplete expression");
      default: fail(t.pos, "unexpected " + describe(t));
    }
  }

  NodePtr parseName() {
    const Tok& name = toks_[i_++];
    if (accept(T::LParen)) return parseCall(name);
    if (accept(T::Arrow) || accept(T::Dot)) {
      const Tok& f = peek();
      if (f.t != T::Ident) fail(f.pos, "field name expected after alias");
      ++i_;
      return std::make_unique<FieldNode>(upper(name.text), upper(f.text));
    }
    return std::make_unique<FieldNode>(std::string(), upper(name.text));
  }

  NodePtr parseCall(const Tok& name) {
    std::string up = upper(name.text);
    const FuncDef* f = findFunc(up);
    if (!f) throw Error(kFunctionUnknown, "Unknown function " + up + " in expression \"" + std::string(s_) + "\"");
    std::vector<NodePtr> args;
    if (!accept(T::RParen)) {
      do args.push_back(parseOr());
      while (accept(T::Comma));
      expect(T::RParen, "\")\"");
    }
    if (int(args.size()) < f->minArgs || (f->maxArgs >= 0 && int(args.size()) > f->maxArgs))
      fail(name.pos, std::string("wrong number of arguments to ") + f->name);
    if (f->make) return f->make(f->name, std::move(args));
    return std::make_unique<FuncNode>(f->name, std::move(args), f->fn, f->nullIn);
  }

  std::string_view s_;
  std::vector<Tok> toks_;
  size_t i_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

Expression Expression::parse(std::string_view text) {
  Expression e;
  e.text_ = std::string(text);
  if (!trim(text).empty()) e.root_ = Parser(text).parse();
  return e;
}

Value Expression::evaluate(const ExprContext& ctx) const {
  if (!root_) return Value::null();
  try {
    return root_->eval(ctx);
  } catch (const Fault& f) {
    std::string msg = std::string(f.message) + " in expression \"" + text_ + "\"";
    if (f.what && *f.what) msg += std::string(" (") + f.what + ")";
    throw Error(f.code, msg);
  }
}

bool Expression::test(const ExprContext& ctx) const {
  if (!root_) return true;
  Value v = evaluate(ctx);
  if (v.isLogical()) return v.boolean();
  if (v.isNull()) return false;
  throw Error(kDataTypeMismatch, "Data type mismatch in expression \"" + text_ + "\" (not a logical value)");
}

std::vector<std::string> Expression::fieldNames() const {
  std::vector<std::string> out;
  if (root_) root_->collectFields(out);
  return out;
}

std::string xbaseStr(double value, int len, int dec) {
  std::string s;
  appendStr(s, value, len, dec);
  return s;
}

}  // namespace xbase
