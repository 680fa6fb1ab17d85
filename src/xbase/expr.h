// Key and FOR expressions of index tags: a parser and evaluator for the
// xBase expressions real tags use.
//
// Text values inside an expression are bytes in the table's codepage, not
// UTF-8: a key is built from the stored bytes, and UPPER()/LOWER() follow the
// codepage's letters.
// FORMAT.md, "Key and FOR expressions".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/codepage.h"
#include "xbase/value.h"

namespace xbase {

namespace expr {
struct Meter;
}

// What an expression reads while it is evaluated.
class ExprContext {
 public:
  virtual ~ExprContext() = default;
  // The value of a field of the current record, text as stored bytes.
  // `alias` is empty when the name is unqualified. Throws xbase::Error 12
  // when there is no such field.
  virtual Value field(std::string_view alias, std::string_view name) const = 0;
  // Fields by slot, for contexts whose records keep one layout: fieldSlot()
  // resolves a name once (throwing as field() does), and the slot stands
  // for it in every later call to a context with the same layoutId(). A
  // layoutId() of 0 means the context has no slots; ids are never reused.
  virtual uint64_t layoutId() const { return 0; }
  virtual int fieldSlot(std::string_view alias, std::string_view name) const {
    (void)alias, (void)name;
    return -1;
  }
  virtual Value fieldAt(int slot) const {
    (void)slot;
    return Value::null();
  }
  // The stored text and decimals of the numeric field (types N and F) in
  // `slot`, when it is not null; false when the field is of another type.
  // STR() of such a field copies the stored digits when they are written
  // as it writes them.
  virtual bool storedNumberAt(int slot, std::string_view& text, int& decimals) const {
    (void)slot, (void)text, (void)decimals;
    return false;
  }
  // A fresh layout id.
  static uint64_t newLayoutId();
  virtual bool deleted() const = 0;
  virtual uint32_t recno() const = 0;
  virtual const Codepage& codepage() const = 0;

 private:
  friend struct expr::Meter;
  mutable size_t work_ = 0;  // of the evaluation under way
};

class Expression {
 public:
  // The bounds every evaluation keeps, whatever the expression (a tag's
  // expressions come from the index file, so they are outside input). No
  // text it builds, intermediate or final, is longer than kMaxText bytes
  // (a key is at most 240); the bytes it writes and searches through come
  // to at most kMaxWork. Past either, evaluating fails with error 1903
  // naming the expression; searches take time linear in their texts.
  static constexpr size_t kMaxText = 16 * 1024;
  static constexpr size_t kMaxWork = 256 * 1024;
  // How deeply parentheses, function calls and operators may nest.
  static constexpr int kMaxNesting = 100;

  // Parses `text`; throws xbase::Error 10 (syntax error) naming the
  // expression, or 1999 for a function this evaluator does not know.
  static Expression parse(std::string_view text);

  Expression();
  ~Expression();
  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;
  Expression(const Expression&);
  Expression& operator=(const Expression&);

  const std::string& text() const { return text_; }
  // True when parsed from blank text (a tag without a FOR clause) or default
  // constructed: evaluate() then gives null and test() gives true.
  bool empty() const { return !root_; }
  // Evaluating never throws anything but xbase::Error: past the bounds
  // above it is error 1903, and memory running out is error 43.
  Value evaluate(const ExprContext& ctx) const;
  // True when the expression always gives text (or null): appendText() then
  // appends the value to `out` without a Value in between, and gives false
  // for null (`out` then holds an unspecified tail). Keys built for every
  // record use it.
  bool textOnly() const;
  bool appendText(const ExprContext& ctx, std::string& out) const;
  // Evaluates and requires a logical result (FOR clauses).
  bool test(const ExprContext& ctx) const;
  // Upper-cased names of the fields the expression reads.
  std::vector<std::string> fieldNames() const;

  // A key made only of stored bytes: a concatenation whose parts are each a
  // character field as stored or STR( numeric field, length, decimals )
  // with literal sizes, as in Str(genuscd, 10) + Str(dadcd, 10) + divdesc.
  // Such keys can be built straight from the record.
  struct CopyPart {
    std::string alias, field;
    bool str = false;  // STR() of the field; else the field's bytes
    int len = 0, dec = 0;
  };
  // The parts, or false when the expression is anything else.
  bool copyParts(std::vector<CopyPart>& out) const;

  struct Node;

 private:
  std::string text_;
  std::shared_ptr<const Node> root_;
};

// xBase's STR(): right-aligned in `len` characters with `dec` decimals;
// "*" repeated when the number does not fit.
std::string xbaseStr(double value, int len = 10, int dec = 0);

// STR( n, len, dec ) of a number stored as `stored` (the bytes of an N or F
// field with `dec` decimals): appends it and gives true when the stored
// text is written as STR() writes it, so that copying it is exact; false
// (nothing appended) when the value must be read and formatted instead.
bool appendStoredStr(std::string& out, std::string_view stored, int len, int dec);
// The same into the `len` bytes at `out` (blanks, then the digits).
bool writeStoredStr(char* out, std::string_view stored, int len, int dec);

}  // namespace xbase
