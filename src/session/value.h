// One session value: text (UTF-8), number, logical, date or datetime.
// A value made without anything holds false, as a new xBase variable does.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace session {

enum class Kind : uint8_t { Logical, Number, Text, Date, DateTime };

const char* kindName(Kind k);

class Value {
 public:
  Value() = default;
  Value(bool b) : kind_(Kind::Logical), num_(b ? 1 : 0) {}
  // Any arithmetic type but bool and char is a number, so
  // store.set("grindx", 1) works.
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, char>)
  Value(T n) : kind_(Kind::Number), num_(static_cast<double>(n)) {}
  Value(const char* s) : kind_(Kind::Text), text_(s) {}
  Value(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
  Value(std::string_view s) : kind_(Kind::Text), text_(s) {}
  // Dates are Julian day numbers as in xbase::Value; 0 is the empty date.
  static Value date(int32_t jdn);
  static Value dateTime(int32_t jdn, int32_t msecs);

  Kind kind() const { return kind_; }
  bool isLogical() const { return kind_ == Kind::Logical; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isText() const { return kind_ == Kind::Text; }
  bool isDate() const { return kind_ == Kind::Date; }
  bool isDateTime() const { return kind_ == Kind::DateTime; }

  // Typed reads; each throws xbase::Error 9 when the value is of another kind.
  const std::string& text() const;
  double num() const;
  bool logical() const;
  int32_t date() const;  // a date, or the day of a datetime
  int32_t msecs() const;  // milliseconds since midnight of a datetime

  bool operator==(const Value& o) const;
  // Orders values of one kind by their content; values of different kinds
  // by kind, so a mixed array still sorts deterministically.
  static int compare(const Value& a, const Value& b);

  // A readable rendering for messages and test failures.
  std::string debugString() const;

 private:
  [[noreturn]] void wrongKind(const char* wanted) const;

  Kind kind_ = Kind::Logical;
  std::string text_;
  double num_ = 0;
  int32_t jdn_ = 0;
  int32_t ms_ = 0;
};

}  // namespace session
