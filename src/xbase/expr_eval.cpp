// The operands and operators of an expression: literals, fields, the
// arithmetic, logical and relational operators, and text concatenation.
// FORMAT.md, "Key and FOR expressions".
#include <algorithm>
#include <atomic>
#include <cmath>

#include "xbase/expr_impl.h"

namespace xbase {
namespace expr {

namespace {

// NodePtr is a unique_ptr and cannot be copied out of a braced initializer list, so both overloads
// fill the vector by moving each node in.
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

// Its constant() lets get() refer to v_ directly, so an operator with a literal operand copies
// nothing per record. That reference lasts as long as the node.
class Literal : public Node {
 public:
  explicit Literal(Value v) : Node("literal"), v_(std::move(v)) {}
  Value eval(const ExprContext&) const override { return v_; }
  bool appendText(const ExprContext& c, std::string& out, const char* op) const override {
    if (v_.isNull()) return false;
    if (!isStr(v_)) mismatch(op);
    appendBytes(c, out, v_.str(), op);
    return true;
  }
  const Value* constant() const override { return &v_; }
  bool textOnly() const override { return isStr(v_); }

 private:
  Value v_;
};

// Reads a field by slot number when the context has a layout and by name otherwise. Resolving the
// name once per layout spares a lookup for each record.
class FieldNode : public Node {
 public:
  // The base is constructed before field_, so the node starts with an empty name and is pointed at
  // field_ in the body. The parameter itself has been moved from by then.
  FieldNode(std::string alias, std::string field) : Node(""), alias_(std::move(alias)), field_(std::move(field)) {
    name = field_.c_str();  // the node is never moved, so the pointer stays valid
  }
  Value eval(const ExprContext& c) const override {
    int s = slot(c);
    return s >= 0 ? c.fieldAt(s) : c.field(alias_, field_);
  }
  bool appendText(const ExprContext& c, std::string& out, const char* op) const override {
    Value v = eval(c);
    if (v.isNull()) return false;
    if (!isStr(v)) mismatch(op);
    // A wrong type is blamed on the operator that wanted text, a text that is too long on the
    // field that supplied it.
    appendBytes(c, out, v.str(), name);
    return true;
  }
  bool copyParts(std::vector<Expression::CopyPart>& out) const override {
    out.push_back({alias_, field_, false, 0, 0});
    return true;
  }
  bool storedNumber(const ExprContext& c, std::string_view& text, int& decimals) const override {
    int s = slot(c);
    // False also when the field has no slot, so a caller must be ready to fall back on eval().
    return s >= 0 && c.storedNumberAt(s, text, decimals);
  }
  void collectFields(std::vector<std::string>& out) const override {
    // Only the field name is compared and stored, so the same name under two aliases gives one
    // entry.
    if (std::find(out.begin(), out.end(), field_) == out.end()) out.push_back(field_);
  }

 private:
  // The field's slot in contexts of c's layout, resolved once per layout;
  // -1 when the context has no slots. Layout and slot are kept together
  // in one word, so that nodes shared between threads stay consistent.
  int slot(const ExprContext& c) const {
    uint64_t id = c.layoutId();
    if (id == 0) return -1;
    // Relaxed order is enough, because the word carries both halves and no other memory is
    // published through it.
    uint64_t b = bound_.load(std::memory_order_relaxed);
    // The layout id sits above the low 16 bits: layout 5 with slot 3 is stored as 5 * 65536 + 3 =
    // 327683, which splits back into 5 and 3. The initial 0 matches no layout, as id 0 has already
    // returned.
    if ((b >> 16) == id) return static_cast<int>(b & 0xFFFF);
    int s = c.fieldSlot(alias_, field_);
    // A slot above 0xFFFF would spill into the id bits. Such a field, like one not found, is not
    // remembered and is read by name.
    if (s < 0 || s > 0xFFFF) return -1;
    // Threads may race here, but each returns the slot it resolved itself, and a word overwritten
    // for another layout only costs a new lookup.
    bound_.store((id << 16) | static_cast<uint64_t>(s), std::memory_order_relaxed);
    return s;
  }

  std::string alias_, field_;
  mutable std::atomic<uint64_t> bound_{0};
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
    // Null passes through before the type check: the negation of "unknown" is still unknown.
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
    // The right side is not evaluated here, so a type mismatch or a division by zero in it raises
    // no fault.
    if (l.isLogical() && l.boolean() != and_) return l;  // .F. .AND. x, .T. .OR. x
    Value r = kids[1]->eval(c);
    if (!r.isNull() && !r.isLogical()) mismatch(name);
    // With an unknown left side only a deciding right side counts: null .AND. .F. is .F., while
    // null .AND. .T. stays null.
    if (l.isNull()) return (r.isLogical() && r.boolean() != and_) ? r : Value::null();
    // The left side is now the neutral value (.T. for .AND., .F. for .OR.), so the right side is
    // the result, null included.
    return r;
  }

 private:
  bool and_;
};

// The type of the left operand selects the case, and a pair without a rule breaks out to the
// mismatch at the end. Number + date works in either order, but number - date is a fault.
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
      // The stamps are in milliseconds and the result in seconds: a difference of 1500 gives 1.5.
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
    // The first operand settles it: once a chain starts with text, every later operand must be
    // text too or the evaluation faults.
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
    // The type of the first operand is known only once it is evaluated, as with a field, so the
    // choice between text and arithmetic is made per record.
    Value acc = kids[0]->eval(c);
    if (isStr(acc)) {
      // Charges the first text as appendBytes() would, but before the reserve, so that an
      // oversized text faults without allocating.
      makeRoom(c, out, acc.str().size(), name);
      out.reserve(std::max(hint_.load(std::memory_order_relaxed), acc.str().size() + 16));
      out += acc.str();
      if (!appendFrom(c, out, 0)) return Value::null();
      return finish(std::move(out));
    }
    for (size_t i = 1; i < kids.size(); ++i) {
      // Null ends the chain at once, and the operands after it are not evaluated.
      if (acc.isNull()) return acc;
      Value tmp;
      const Value& b = get(*kids[i], c, tmp);
      acc = arith(ops_[i - 1], acc, b);
    }
    return acc;
  }

  bool appendText(const ExprContext& c, std::string& out, const char* op) const override {
    // The caller's buffer may already hold text from before this chain. Remembering where the
    // chain begins keeps "-" from trimming blanks that belong to that earlier text.
    size_t start = out.size();
    if (!kids[0]->appendText(c, out, op)) return false;
    return appendFrom(c, out, start);
  }
  bool copyParts(std::vector<Expression::CopyPart>& out) const override {
    // Whether the parts are text is for the caller to see from the fields.
    if (std::any_of(ops_.begin(), ops_.end(), [](char op) { return op != '+'; })) return false;
    // Nested chains flatten into one list. When a later operand refuses, the parts added before it
    // remain in out, so the list counts only if the result is true.
    for (const auto& k : kids)
      if (!k->copyParts(out)) return false;
    return true;
  }

 private:
  bool appendFrom(const ExprContext& c, std::string& out, size_t start) const {
    for (size_t i = 1; i < kids.size(); ++i) {
      if (ops_[i - 1] == '+') {
        if (!kids[i]->appendText(c, out, "+")) return false;
      } else {
        // For "AB  " - "CD": end is 4 and t stops at 2, the buffer is cut to "AB", "CD" is
        // appended, and the 2 blanks go back on the end, giving "ABCD  ".
        size_t end = out.size(), t = end;
        while (t > start && out[t - 1] == ' ') --t;
        out.resize(t);
        if (!kids[i]->appendText(c, out, "-")) return false;
        // The blanks need a fresh check because the right-hand text may have used up the room they
        // had. They are charged as work a second time.
        makeRoom(c, out, end - t, "-");
        out.append(end - t, ' ');
      }
    }
    return true;
  }

  Value finish(std::string&& out) const {
    // The load and the store are separate steps, so a concurrent smaller value may win. The hint
    // only sizes a reserve and never affects the result.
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
    // Both operands are evaluated first, and null is tested before the types, so null * "a" is
    // null and not a mismatch.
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
        // fmod() takes the sign of the dividend: for -7 % 3 it gives -1, and adding 3 makes 2. For
        // 7 % -3 it gives 1, which becomes -2.
        if (r != 0 && ((r < 0) != (y < 0))) r += y;  // the sign of the divisor, as MOD()
        return Value::number(r);
      }
      default: {
        double r = std::pow(x, y);
        // pow() yields NaN where there is no real result, as for a negative base with a fractional
        // exponent: (-2) ^ 0.5.
        if (std::isnan(r)) overflow(name);
        return Value::number(r);
      }
    }
  }

 private:
  // Node keeps only the pointer, so the name has to be a string literal and not a text built from
  // op.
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


class CompareNode : public Node {
 public:
  CompareNode(Cmp op, const char* opText, std::vector<NodePtr> k) : Node(opText, std::move(k)), op_(op) {}
  Value eval(const ExprContext& c) const override {
    Value ta, tb;
    const Value& a = get(*kids[0], c, ta);
    const Value& b = get(*kids[1], c, tb);
    if (a.isNull() || b.isNull()) return Value::null();
    if (op_ == Cmp::EqEq) {
      // "==" compares whole texts, length included: "ab " == "ab" is false, although "ab " = "ab"
      // is true.
      if (isStr(a) && isStr(b)) return Value::logical(a.str() == b.str());
      return Value::logical(orderCompare(a, b, name) == 0);
    }
    // The right-hand length rules all of these operators: "abc" against "ab" gives k = 0, so "abc"
    // <= "ab" is true and "abc" > "ab" is false.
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
    // Looks for the left text inside the right one. An empty left text is never found, so the
    // result is then .F. rather than .T.
    return Value::logical(TextSearch(c, a.str(), b.str(), name).next(0) != std::string::npos);
  }
};

}  // namespace

// The node classes are local to this file, so the parser builds them through these functions, each
// of which takes ownership of its operands.
NodePtr makeLiteral(Value v) { return std::make_unique<Literal>(std::move(v)); }
NodePtr makeField(std::string alias, std::string field) {
  return std::make_unique<FieldNode>(std::move(alias), std::move(field));
}
NodePtr makeNeg(NodePtr operand) { return std::make_unique<NegNode>(list(std::move(operand))); }
NodePtr makeNot(NodePtr operand) { return std::make_unique<NotNode>(list(std::move(operand))); }
NodePtr makeLogic(bool isAnd, NodePtr l, NodePtr r) {
  return std::make_unique<LogicNode>(isAnd, list(std::move(l), std::move(r)));
}
// Needs at least one kid and exactly one operator fewer than kids; neither is checked here, and
// AddNode indexes both on that basis.
NodePtr makeAdd(std::vector<NodePtr> kids, std::vector<char> ops) {
  return std::make_unique<AddNode>(std::move(kids), std::move(ops));
}
NodePtr makeMul(char op, NodePtr l, NodePtr r) {
  return std::make_unique<MulNode>(op, list(std::move(l), std::move(r)));
}
// opText is kept as a bare pointer for error messages, so it must outlive the node.
NodePtr makeCompare(Cmp op, const char* opText, NodePtr l, NodePtr r) {
  return std::make_unique<CompareNode>(op, opText, list(std::move(l), std::move(r)));
}
NodePtr makeContains(NodePtr l, NodePtr r) {
  return std::make_unique<ContainsNode>(list(std::move(l), std::move(r)));
}

}  // namespace expr
}  // namespace xbase
