// The tokens of key and FOR expressions, between expr_lexer.cpp and
// expr_parser.cpp.
// FORMAT.md, "Key and FOR expressions".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/value.h"

namespace xbase::expr {

enum class TokKind : uint8_t {
  End, Num, Str, Date, True, False, Null, Ident, LParen, RParen, Comma,
  Plus, Minus, Star, Slash, Percent, Pow, Eq, EqEq, Ne, Lt, Gt, Le, Ge,
  Dollar, And, Or, Not, Arrow, Dot,
};

struct Tok {
  TokKind t;
  size_t pos;
  std::string_view text;  // within the expression's text
  Value v;                // literals
};

// The tokens of `text`, the last one End; throws Error 10 at a character
// that starts no token or a malformed literal.
std::vector<Tok> lex(std::string_view text);

// Throws Error 10 naming the expression and the (0-based) position.
[[noreturn]] void syntaxError(std::string_view text, size_t pos, const std::string& why);

// A token as a syntax error names it.
std::string describe(const Tok& t);

}  // namespace xbase::expr
