// Splitting an expression into tokens, literals read on the way.
// FORMAT.md, "Key and FOR expressions".
#include "xbase/expr_lexer.h"

#include <cstdlib>
#include <cstring>

#include "xbase/error.h"
#include "xbase/strings.h"

namespace xbase::expr {

namespace {

using T = TokKind;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII letters only, whatever the locale. A byte above 127 cannot start or continue a name, so
// outside a string or date literal it ends as "unexpected character".
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isIdentStart(char c) { return isAlpha(c) || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }

// One pass over the text, appending to toks_. The kind of a token can depend on the one before it,
// so tokens must be pushed strictly in source order.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

  // Moves the tokens out, so a Lexer serves for a single run.
  std::vector<Tok> run() {
    lex();
    return std::move(toks_);
  }

 private:
  [[noreturn]] void fail(size_t pos, const std::string& why) const { syntaxError(s_, pos, why); }

  // The token's text is a view into s_, not a copy, so the caller's expression must outlive the
  // tokens.
  void push(T t, size_t pos, size_t len, Value v = Value()) {
    toks_.push_back(Tok{t, pos, s_.substr(pos, len), std::move(v)});
  }

  void lex() {
    size_t p = 0, n = s_.size();
    for (;;) {
      while (p < n && (s_[p] == ' ' || s_[p] == '\t' || s_[p] == '\r' || s_[p] == '\n')) ++p;
      if (p >= n) {
        // The closing End sits just past the text with empty text of its own. The parser relies on
        // it to stop without checking bounds.
        push(T::End, n, 0);
        return;
      }
      size_t st = p;
      char c = s_[p];
      // NUL at the end of the text matches none of the second characters tested below, so those
      // tests need no length check.
      char c1 = p + 1 < n ? s_[p + 1] : '\0';
      // After "A->" or "A." the next word is a field name even when it spells an operator: in
      // A->OR the last token is Ident, not Or.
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
      // A dot directly before a digit starts a number, so .5 must be taken here, before the "."
      // case below sees it.
      if (isDigit(c) || (c == '.' && isDigit(c1))) {
        p = lexNumber(st);
        continue;
      }
      size_t len = 1;
      T t;
      switch (c) {
        case '.': {
          // Dotted words are tried before the alias dot, so a.and.b is a conjunction and not field
          // AND of alias a.
          if (size_t wl = lexDotWord(st)) {
            p = st + wl;
            continue;
          }
          // As a qualifier the dot needs an identifier token before it and a name starting right
          // after it, as in CUST.NAME.
          if (!toks_.empty() && toks_.back().t == T::Ident && isIdentStart(c1)) {
            t = T::Dot;
            break;
          }
          fail(st, "unexpected \".\"");
        }
        case '"':
        case '\'':
        case '[': {
          // The literal ends at the first closing delimiter, with no escape for it inside; text
          // holding one kind of quote has to use another, as in "it's". The value drops the
          // delimiters while the token's text keeps them.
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
          // "->" is taken whole even where a minus and a greater-than were written side by side.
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
          // The reversed spellings "=>" and "=<" mean the same as ">=" and "<=".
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
      // Only operators and punctuation get here; names, numbers, dotted words, strings and dates
      // have pushed their own token and moved p already.
      push(t, st, len);
      p = st + len;
    }
  }

  // .AND. .OR. .NOT. .T. .F. .Y. .N. .NULL. at p; their length, or 0.
  size_t lexDotWord(size_t p) {
    // Words are stored without the leading dot, which is why matching starts at p + 1 and the
    // returned length is one more than the word's.
    static const struct {
      const char* word;
      T t;
    } kWords[] = {{"AND.", T::And}, {"OR.", T::Or},   {"NOT.", T::Not}, {"T.", T::True},
                  {"F.", T::False}, {"Y.", T::True},  {"N.", T::False}, {"NULL.", T::Null}};
    for (const auto& w : kWords) {
      size_t wl = std::strlen(w.word);
      if (p + 1 + wl <= s_.size() && iequals(s_.substr(p + 1, wl), w.word)) {
        // Only .T., .Y., .F. and .N. carry a logical; the others get a default Value, which for
        // .NULL. is what the parser turns into the literal.
        Value v = w.t == T::True ? Value::logical(true) : w.t == T::False ? Value::logical(false) : Value();
        push(w.t, p, wl + 1, std::move(v));
        return wl + 1;
      }
    }
    return 0;
  }

  // Scans from st and returns the position after the number. For ".5" the first loop takes nothing
  // and the dot branch does the work.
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
    // An "e" belongs to the number only when digits follow, with or without a sign: 1e+3 is one
    // token, while 5E is the number 5 and then the name E.
    if (p < n && (s_[p] == 'e' || s_[p] == 'E')) {
      size_t q = p + 1;
      if (q < n && (s_[q] == '+' || s_[q] == '-')) ++q;
      if (q < n && isDigit(s_[q])) {
        p = q;
        while (p < n && isDigit(s_[p])) ++p;
      }
    }
    // strtod needs a terminating NUL, which a view into the expression does not have.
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
    // An all-blank body has returned above, so a non-blank character exists and i is a valid
    // index.
    size_t i = body.find_first_not_of(' ');
    if (body[i] != '^') fail(pos, "a date is written {^yyyy-mm-dd}");
    ++i;
    auto skip = [&] {
      while (i < body.size() && body[i] == ' ') ++i;
    };
    auto at = [&](std::string_view chars) { return i < body.size() && chars.find(body[i]) != std::string_view::npos; };
    // Reads one to maxDigits digits with blanks allowed on either side. The limit also keeps `out`
    // far from overflow.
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
    // The mark between date and time is optional, since number() has already skipped blanks; a
    // mark with nothing after it still gives a plain date.
    if (at("Tt,")) ++i, skip();
    bool time = i < body.size();
    if (time) {
      number(2, hh);
      if (at(":")) ++i, number(2, mi);
      if (at(":")) ++i, number(2, ss);
      if (at("AaPp")) {
        bool pm = at("Pp");
        if (hh < 1 || hh > 12) fail(pos, "invalid time");
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        hh = hh % 12 + (pm ? 12 : 0);
        ++i;
        if (at("Mm")) ++i;
        skip();
      }
      if (i != body.size() || hh > 23 || mi > 59 || ss > 59) fail(pos, "invalid time");
    }
    // Converting to a day number and back exposes days the calendar lacks: February 30 returns as
    // another date and is refused.
    int32_t j = julianDay(y, m, d);
    int cy, cm, cd;
    civilFromJulian(j, cy, cm, cd);
    if (y < 1 || cy != y || cm != m || cd != d) fail(pos, "invalid date");
    // Time is kept in milliseconds since midnight: 13:30:15 is 48615 seconds, so 48615000. The
    // largest, 86399000, fits an int.
    return time ? Value::dateTime(j, ((hh * 60 + mi) * 60 + ss) * 1000) : Value::date(j);
  }

  std::string_view s_;
  std::vector<Tok> toks_;
};

}  // namespace

std::vector<Tok> lex(std::string_view text) { return Lexer(text).run(); }

void syntaxError(std::string_view text, size_t pos, const std::string& why) {
  // Positions are 0-based in the code but counted from 1 in the message.
  throw Error(kSyntaxError, "Syntax error in expression \"" + std::string(text) + "\" at position " +
                                std::to_string(pos + 1) + ": " + why);
}

std::string describe(const Tok& t) {
  // End has empty text, so quoting it would show only a pair of quotes.
  if (t.t == TokKind::End) return "end of expression";
  return "\"" + std::string(t.text) + "\"";
}

}  // namespace xbase::expr
