// Internals of Expression shared by its parts: expr_lexer.cpp and
// expr_parser.cpp read the text into a tree of immutable nodes, built once;
// the nodes live in expr_eval.cpp (operators), expr_text.cpp, expr_date.cpp,
// expr_number.cpp and expr_functions.cpp (the function library), and the
// evaluator walks them per record.
//
// Speed matters because a tag rebuild evaluates the key for every record.
// Text-producing nodes therefore also implement appendText(), which writes
// straight into the caller's buffer: a key such as
// Str(a,10) + Str(b,10) + Upper(c) is built in one string with no
// intermediate texts. The small helpers every node calls per record are
// inline here so that splitting the evaluator costs no calls.
// FORMAT.md, "Key and FOR expressions".
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/error.h"
#include "xbase/expr.h"

namespace xbase {

namespace expr {

// A fault met while evaluating; Expression::evaluate() turns it into an
// Error that names the expression.
struct Fault {
  int code;
  const char* message;
  const char* what;
};

[[noreturn]] inline void mismatch(const char* what) { throw Fault{kDataTypeMismatch, "Data type mismatch", what}; }
[[noreturn]] inline void overflow(const char* what) { throw Fault{kNumericOverflow, "Numeric overflow", what}; }
[[noreturn]] inline void divisionByZero(const char* what) {
  throw Fault{kNumericOverflow, "Division by zero", what};
}

// The bounds of Expression, kept by every node that writes or searches text.
inline constexpr size_t kMaxText = Expression::kMaxText;
static_assert(kMaxText == 16384, "the message below names the bound");
[[noreturn]] inline void tooLong(const char* what) {
  throw Fault{kStringTooLong, "Text longer than the 16384 bytes an expression may build", what};
}

// The work of the evaluation under way, kept in its context.
struct Meter {
  static void reset(const ExprContext& c) { c.work_ = 0; }
  static void charge(const ExprContext& c, size_t bytes, const char* what) {
    c.work_ += bytes;
    if (c.work_ > Expression::kMaxWork)
      throw Fault{kStringTooLong, "Expression does more than the 256 KB of text work it may", what};
  }
};
static_assert(Expression::kMaxWork == 256 * 1024, "the message above names the bound");

// Room for `more` bytes at the end of `out`, within the bounds.
inline void makeRoom(const ExprContext& c, const std::string& out, size_t more, const char* what) {
  if (more > kMaxText - std::min(out.size(), kMaxText)) tooLong(what);
  Meter::charge(c, more, what);
}
// The same for a count that is not yet known to be sane.
inline size_t roomFor(const ExprContext& c, const std::string& out, double more, const char* what) {
  if (!(more <= double(kMaxText))) tooLong(what);
  size_t n = more >= 1 ? size_t(more) : 0;
  makeRoom(c, out, n, what);
  return n;
}
inline void appendBytes(const ExprContext& c, std::string& out, std::string_view s, const char* what) {
  makeRoom(c, out, s.size(), what);
  out.append(s);
}
// After a node wrote a few bytes of fixed size (a date, BINTOC()) since
// `from`: the bounds, checked once they are there.
inline void wrote(const ExprContext& c, const std::string& out, size_t from, const char* what) {
  if (out.size() > kMaxText) tooLong(what);
  Meter::charge(c, out.size() - from, what);
}

// Finds a text in others in time linear in their lengths, however they
// repeat (expr_search.cpp). Successive calls go forward only: after a
// match at p, next(p + 1) goes on with overlapping matches and
// next(p + needle length) with the ones after it.
class TextSearch {
 public:
  TextSearch(const ExprContext& c, std::string_view needle, std::string_view hay, const char* what);
  // The first match at or after `from`, npos when none; never at an empty
  // needle.
  size_t next(size_t from);

 private:
  std::string_view needle_, hay_;
  std::vector<uint32_t> border_;  // Knuth-Morris-Pratt, for long searches only
  size_t at_ = 0;                 // hay_[at_ - matched_, at_) equals the needle's start
  size_t matched_ = 0;
};

inline bool isStr(const Value& v) { return v.isText() || v.isBinary(); }
inline bool isDateLike(const Value& v) { return v.isDate() || v.isDateTime(); }

inline constexpr int64_t kMsPerDay = 86400000;

inline int64_t stampOf(const Value& v) { return int64_t(v.julian()) * kMsPerDay + v.msecs(); }

}  // namespace expr

struct Expression::Node {
  explicit Node(const char* n) : name(n) {}
  Node(const char* n, std::vector<std::unique_ptr<Node>> k) : name(n), kids(std::move(k)) {}
  virtual ~Node() = default;

  virtual Value eval(const ExprContext& c) const = 0;
  // Appends the node's text value to `out`; returns false when the value is
  // null. `op` names the operation that needs text, for the mismatch error.
  virtual bool appendText(const ExprContext& c, std::string& out, const char* op) const {
    Value v = eval(c);
    if (v.isNull()) return false;
    if (!expr::isStr(v)) expr::mismatch(op);
    expr::appendBytes(c, out, v.str(), op);
    return true;
  }
  // The value when the node is a literal.
  virtual const Value* constant() const { return nullptr; }
  // The node as parts of a key made of stored bytes (see
  // Expression::copyParts); false when it is not one.
  virtual bool copyParts(std::vector<Expression::CopyPart>& out) const {
    (void)out;
    return false;
  }
  // When the node reads a numeric field: its stored text, as
  // ExprContext::storedNumberAt() gives it.
  virtual bool storedNumber(const ExprContext& c, std::string_view& text, int& decimals) const {
    (void)c, (void)text, (void)decimals;
    return false;
  }
  // True when the node always yields text (or null).
  virtual bool textOnly() const { return false; }
  virtual void collectFields(std::vector<std::string>& out) const {
    for (const auto& k : kids) k->collectFields(out);
  }

  const char* name;
  std::vector<std::unique_ptr<Node>> kids;
  // Levels of nodes from here down, which the parser bounds.
  int height() const { return height_; }

 private:
  static int heightOver(const std::vector<std::unique_ptr<Node>>& kids) {
    int h = 0;
    for (const auto& k : kids) h = std::max(h, k->height_);
    return h + 1;
  }
  int height_ = heightOver(kids);
};

namespace expr {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;
using Type = Value::Type;

// The node's value, without copying a literal.
inline const Value& get(const Node& n, const ExprContext& c, Value& tmp) {
  if (const Value* k = n.constant()) return *k;
  tmp = n.eval(c);
  return tmp;
}

// A numeric argument; false when it is null.
inline bool numArg(const Node& n, const ExprContext& c, double& out, const char* what) {
  Value tmp;
  const Value& v = get(n, c, tmp);
  if (v.isNull()) return false;
  if (!v.isNumber()) mismatch(what);
  out = v.num();
  return true;
}

inline int toInt(double d) {
  if (!(d > -1e9)) return -1000000000;
  if (d > 1e9) return 1000000000;
  return static_cast<int>(d);
}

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

// ---------------------------------------------------------------------------
// Numbers as xBase writes them (expr_number.cpp).

// STR(): right-aligned in len characters, asterisks when it does not fit.
void appendStr(std::string& out, double v, int len, int dec);
// v rounded half away from zero at `dec` decimals (dec may be negative).
double roundTo(double v, int dec);
// A number as PADL() and friends show it: no padding, no trailing zeros.
void appendNumberText(std::string& out, double v);
// VAL(): the leading number of s, 0 when there is none.
double parseVal(std::string_view s);

// ---------------------------------------------------------------------------
// Dates and times (expr_date.cpp).

void appendDtoc(std::string& out, int32_t jdn);
// TTOC(t, mode) for mode 0..3.
void appendTtoc(std::string& out, const Value& v, int mode);
// Date + days and datetime + seconds; the empty value stays empty.
Value addDays(const Value& d, double n);
Value addSeconds(const Value& t, double s);

// The day and the second of the day, the milliseconds rounded.
inline void splitStamp(const Value& v, int32_t& jdn, int& secs) {
  jdn = v.julian();
  int64_t s = (int64_t(v.msecs()) + 500) / 1000;
  if (s >= 86400) {
    ++jdn;
    s -= 86400;
  }
  secs = int(s);
}

// ---------------------------------------------------------------------------
// Comparison; inline as FOR clauses compare once per record.

inline int cmp3(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
inline int cmp3(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Text comparison with SET EXACT OFF: over the length of the right-hand
// text, so "abc" = "ab" but not "ab" = "abc" nor "ab" = "ab ".
inline int compareText(std::string_view l, std::string_view r) {
  size_t n = std::min(l.size(), r.size());
  int c = n ? std::memcmp(l.data(), r.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return l.size() >= r.size() ? 0 : -1;
}

// Full ordering of two values of one type (texts byte by byte).
inline int orderCompare(const Value& a, const Value& b, const char* what) {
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
inline int relCompare(const Value& a, const Value& b, const char* what) {
  if (isStr(a) && isStr(b)) return compareText(a.str(), b.str());
  return orderCompare(a, b, what);
}

// ---------------------------------------------------------------------------
// Building the tree. Operators and operands (expr_eval.cpp):

enum class Cmp : uint8_t { Eq, EqEq, Ne, Lt, Le, Gt, Ge };

NodePtr makeLiteral(Value v);
NodePtr makeField(std::string alias, std::string field);
NodePtr makeNeg(NodePtr operand);
NodePtr makeNot(NodePtr operand);
NodePtr makeLogic(bool isAnd, NodePtr l, NodePtr r);
// A chain of + and -: ops[i] joins kids[i] and kids[i + 1].
NodePtr makeAdd(std::vector<NodePtr> kids, std::vector<char> ops);
// op is one of * / % ^.
NodePtr makeMul(char op, NodePtr l, NodePtr r);
NodePtr makeCompare(Cmp op, const char* opText, NodePtr l, NodePtr r);
NodePtr makeContains(NodePtr l, NodePtr r);

// Function nodes, made from a function's (full) name and its arguments.
using Maker = NodePtr (*)(const char* name, std::vector<NodePtr>&& args);

// expr_number.cpp
NodePtr makeStr(const char* name, std::vector<NodePtr>&& args);
NodePtr makeStrZero(const char* name, std::vector<NodePtr>&& args);
// expr_date.cpp
NodePtr makeDtos(const char* name, std::vector<NodePtr>&& args);
NodePtr makeDtoc(const char* name, std::vector<NodePtr>&& args);
NodePtr makeTtoc(const char* name, std::vector<NodePtr>&& args);
// expr_text.cpp
NodePtr makeUpper(const char* name, std::vector<NodePtr>&& args);
NodePtr makeLower(const char* name, std::vector<NodePtr>&& args);
NodePtr makeLeft(const char* name, std::vector<NodePtr>&& args);
NodePtr makeRight(const char* name, std::vector<NodePtr>&& args);
NodePtr makeSubstr(const char* name, std::vector<NodePtr>&& args);
NodePtr makePadR(const char* name, std::vector<NodePtr>&& args);
NodePtr makePadL(const char* name, std::vector<NodePtr>&& args);
NodePtr makePadC(const char* name, std::vector<NodePtr>&& args);
NodePtr makeAllTrim(const char* name, std::vector<NodePtr>&& args);
NodePtr makeLTrim(const char* name, std::vector<NodePtr>&& args);
NodePtr makeRTrim(const char* name, std::vector<NodePtr>&& args);
NodePtr makeSpace(const char* name, std::vector<NodePtr>&& args);
NodePtr makeReplicate(const char* name, std::vector<NodePtr>&& args);
NodePtr makeChr(const char* name, std::vector<NodePtr>&& args);
NodePtr makeStrTran(const char* name, std::vector<NodePtr>&& args);
NodePtr makeChrTran(const char* name, std::vector<NodePtr>&& args);
NodePtr makeBintoc(const char* name, std::vector<NodePtr>&& args);

// Functions that yield other values: their arguments are evaluated first.
using Fn = Value (*)(const ExprContext& c, const Value* a, size_t n);

// An entry of the function table (expr_functions.cpp).
struct FuncDef {
  const char* name;
  int8_t minArgs, maxArgs;  // maxArgs -1: any number
  Maker make;               // a node of its own, or
  Fn fn;                    // a node calling fn
  bool nullIn;              // for fn: a null argument gives null

  NodePtr build(std::vector<NodePtr>&& args) const;
};

// The function table, in the order abbreviations are resolved.
std::span<const FuncDef> functionTable();

// The tree of `text`, which is not blank (expr_parser.cpp).
NodePtr parseTree(std::string_view text);

}  // namespace expr
}  // namespace xbase
