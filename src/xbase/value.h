// A field or expression value: text (UTF-8), number, logical, date, datetime,
// binary bytes, or null.
// FORMAT.md, "The engine's headers".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

// Calendar helpers. Dates run from 1 January 1 to 31 December 9999.
constexpr int32_t kLastJulianDay = 5373484;  // 9999-12-31 A date is held as its Julian day number; 0 is the empty date.
int32_t julianDay(int year, int month, int day);
void civilFromJulian(int32_t jdn, int& year, int& month, int& day);
// "YYYYMMDD" or blanks; returns 0 for a blank or invalid text.
int32_t julianFromDtos(std::string_view text);
std::string dtos(int32_t jdn);  // "YYYYMMDD", or 8 blanks for the empty date

class Value {
 public:
  enum class Type : uint8_t { Null, Text, Number, Logical, Date, DateTime, Binary };

  Value() = default;
  static Value null() { return Value(); }
  static Value text(std::string s) { Value v; v.type_ = Type::Text; v.str_ = std::move(s); return v; }
  static Value number(double d) { Value v; v.type_ = Type::Number; v.num_ = d; return v; }
  static Value logical(bool b) { Value v; v.type_ = Type::Logical; v.num_ = b ? 1 : 0; return v; }
  static Value date(int32_t jdn) { Value v; v.type_ = Type::Date; v.jdn_ = jdn; return v; }
  static Value dateTime(int32_t jdn, int32_t msecs) {
    Value v; v.type_ = Type::DateTime; v.jdn_ = jdn; v.ms_ = msecs; return v;
  }
  static Value binary(std::string bytes) { Value v; v.type_ = Type::Binary; v.str_ = std::move(bytes); return v; }

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isText() const { return type_ == Type::Text; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isLogical() const { return type_ == Type::Logical; }
  bool isDate() const { return type_ == Type::Date; }
  bool isDateTime() const { return type_ == Type::DateTime; }
  bool isBinary() const { return type_ == Type::Binary; }

  // Accessors; each returns the neutral value when the type differs.
  const std::string& str() const { return str_; }  // text or binary bytes
  double num() const { return type_ == Type::Number ? num_ : 0.0; }
  bool boolean() const { return type_ == Type::Logical && num_ != 0; }
  int32_t julian() const { return (type_ == Type::Date || type_ == Type::DateTime) ? jdn_ : 0; }
  int32_t msecs() const { return type_ == Type::DateTime ? ms_ : 0; }

  bool operator==(const Value& o) const;

  // A readable rendering for messages and the command-line tool.
  std::string debugString() const;

 private:
  Type type_ = Type::Null;
  std::string str_;
  double num_ = 0;
  int32_t jdn_ = 0;
  int32_t ms_ = 0;
};

const char* typeName(Value::Type t);

}  // namespace xbase
