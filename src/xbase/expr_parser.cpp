// The grammar of key and FOR expressions, by recursive descent, and the
// resolution of function names.
// FORMAT.md, "Key and FOR expressions".
#include <string>

#include "xbase/error.h"
#include "xbase/expr_impl.h"
#include "xbase/expr_lexer.h"
#include "xbase/strings.h"

namespace xbase::expr {

namespace {

using T = TokKind;

// A function by its upper-cased name, which may be abbreviated to four
// letters or more.
const FuncDef* findFunc(std::string_view upperName) {
  // A full match anywhere in the table wins over an abbreviation, so a short name is not hidden by
  // a longer one listed earlier. Among several names sharing a prefix, the first in table order is
  // taken.
  std::span<const FuncDef> funcs = functionTable();
  for (const auto& f : funcs)
    if (upperName == f.name) return &f;
  if (upperName.size() >= 4)
    for (const auto& f : funcs)
      if (std::string_view(f.name).starts_with(upperName)) return &f;
  return nullptr;
}

// Each grammar level reads its operands through the next tighter one and returns a finished
// subtree. All share the cursor i_, which only moves forward, so there is no backtracking.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text), toks_(lex(text)) {}

  NodePtr parse() {
    NodePtr n = parseOr();
    // A complete expression followed by more tokens, such as "A B", is an error and not a silently
    // shortened result.
    if (peek().t != T::End) fail(peek().pos, "unexpected " + describe(peek()));
    return n;
  }

 private:
  [[noreturn]] void fail(size_t pos, const std::string& why) const { syntaxError(s_, pos, why); }

  // Nesting is bounded, so that evaluating (and freeing) the tree takes a
  // bounded stack: the recursion of the parser here, and the height of
  // what it builds in `nested`.
  struct Deeper {
    explicit Deeper(Parser& p) : p_(p) {
      // When this throws, the destructor does not run and depth_ stays raised; the exception
      // abandons the whole parse, so the count is not used again.
      if (++p_.depth_ > Expression::kMaxNesting) p_.fail(p_.peek().pos, "expression nested too deeply");
    }
    ~Deeper() { --p_.depth_; }
    Parser& p_;
  };
  // Needed beside Deeper because loops build left-leaning trees without recursing: A .OR. B .OR. C
  // adds a level per operator while depth_ stays the same.
  NodePtr nested(NodePtr n) {
    if (n->height() > Expression::kMaxNesting) fail(peek().pos, "expression nested too deeply");
    return n;
  }

  // --- grammar, loosest first ---

  const Tok& peek() const { return toks_[i_]; }
  bool accept(T t) {
    if (toks_[i_].t != t) return false;
    // End is matched but not stepped over, which keeps i_ within toks_ and peek() valid.
    if (t != T::End) ++i_;
    return true;
  }
  void expect(T t, const char* what) {
    if (!accept(t)) fail(peek().pos, std::string(what) + " expected, found " + describe(peek()));
  }

  NodePtr parseOr() {
    // Parentheses and function arguments re-enter the grammar here, so this guard counts their
    // nesting.
    Deeper d(*this);
    NodePtr l = parseAnd();
    while (accept(T::Or)) l = nested(makeLogic(false, std::move(l), parseAnd()));
    return l;
  }

  NodePtr parseAnd() {
    NodePtr l = parseNot();
    while (accept(T::And)) l = nested(makeLogic(true, std::move(l), parseNot()));
    return l;
  }

  // Looser than comparison: .NOT. A = B negates the whole of A = B.
  NodePtr parseNot() {
    if (accept(T::Not)) {
      Deeper d(*this);
      return nested(makeNot(parseNot()));
    }
    return parseRel();
  }

  // Comparisons and "$" share one level and group to the left, so A = B = C compares the result of
  // A = B with C.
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
          l = nested(makeContains(std::move(l), parseAdd()));
          continue;
        }
        default: return l;
      }
      // Indexed by the value of op, so the order here has to follow that of Cmp.
      static const char* const kNames[] = {"=", "==", "<>", "<", "<=", ">", ">="};
      ++i_;
      l = nested(makeCompare(op, kNames[int(op)], std::move(l), parseAdd()));
    }
  }

  // A run of + and - becomes one flat node, with ops[i] standing between kids[i] and kids[i + 1].
  // A long key such as A + B + C + D therefore adds one level of height, not three.
  NodePtr parseAdd() {
    NodePtr first = parseMul();
    if (peek().t != T::Plus && peek().t != T::Minus) return first;
    std::vector<NodePtr> kids;
    kids.push_back(std::move(first));
    std::vector<char> ops;
    while (peek().t == T::Plus || peek().t == T::Minus) {
      ops.push_back(peek().t == T::Plus ? '+' : '-');
      ++i_;
      kids.push_back(parseMul());
    }
    return nested(makeAdd(std::move(kids), std::move(ops)));
  }

  // Groups to the left: 8 / 4 * 2 is 4, not 1.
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
      l = nested(makeMul(op, std::move(l), parseUnary()));
    }
  }

  NodePtr negate(NodePtr operand) {
    // Folding the sign makes -5 a literal like 5, so code asking for constant() sees a plain
    // number.
    if (const Value* k = operand->constant(); k && k->isNumber()) return makeLiteral(Value::number(-k->num()));
    return nested(makeNeg(std::move(operand)));
  }

  // A NOT arriving here follows a tighter operator, as in A = .NOT. B, and covers just that
  // operand; parseNot() has taken the leading ones.
  NodePtr parseUnary() {
    if (peek().t == T::Minus || peek().t == T::Plus || peek().t == T::Not) {
      // Signs recurse once each, and a plus builds no node, so the height check alone would miss a
      // long run of them.
      Deeper d(*this);
      if (accept(T::Minus)) return negate(parseUnary());
      if (accept(T::Plus)) return parseUnary();
      accept(T::Not);
      return nested(makeNot(parseUnary()));
    }
    return parsePow();
  }

  // Groups to the left and binds tighter than a leading sign: 2^3^2 is 64 and -2^2 is -4. A minus
  // in the exponent covers only the primary after it, so 2^-3^2 is (2^-3)^2.
  NodePtr parsePow() {
    NodePtr base = parsePrimary();
    while (accept(T::Pow)) {
      NodePtr e = accept(T::Minus) ? negate(parsePrimary()) : parsePrimary();
      base = nested(makeMul('^', std::move(base), std::move(e)));
    }
    return base;
  }

  NodePtr parsePrimary() {
    // This reference stays valid after the cursor moves, since toks_ does not change once lexed.
    const Tok& t = peek();
    switch (t.t) {
      case T::Num:
      case T::Str:
      case T::Date:
      case T::True:
      case T::False:
      case T::Null: ++i_; return makeLiteral(t.v);
      case T::LParen: {
        ++i_;
        // Parentheses restart at the loosest level and leave no node of their own.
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
      // The lexer checks what follows a dot but not what follows "->", so A->1 is caught here.
      if (f.t != T::Ident) fail(f.pos, "field name expected after alias");
      ++i_;
      return makeField(upper(name.text), upper(f.text));
    }
    return makeField(std::string(), upper(name.text));
  }

  NodePtr parseCall(const Tok& name) {
    std::string up = upper(name.text);
    const FuncDef* f = findFunc(up);
    // Thrown directly because it carries its own error code, where syntaxError() would report
    // kSyntaxError.
    if (!f) throw Error(kFunctionUnknown, "Unknown function " + up + " in expression \"" + std::string(s_) + "\"");
    std::vector<NodePtr> args;
    if (!accept(T::RParen)) {
      do args.push_back(parseOr());
      while (accept(T::Comma));
      expect(T::RParen, "\")\"");
    }
    // A negative maxArgs means no upper limit. The count is checked before build() runs, and the
    // error points at the function's name.
    if (int(args.size()) < f->minArgs || (f->maxArgs >= 0 && int(args.size()) > f->maxArgs))
      fail(name.pos, std::string("wrong number of arguments to ") + f->name);
    return nested(f->build(std::move(args)));
  }

  std::string_view s_;
  std::vector<Tok> toks_;
  size_t i_ = 0;
  int depth_ = 0;
};

}  // namespace

NodePtr parseTree(std::string_view text) { return Parser(text).parse(); }

}  // namespace xbase::expr
