// Encoding and decoding of the fixed-width field types within a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/codepage.h"
#include "xbase/header.h"
#include "xbase/value.h"

namespace xbase {

// Error number for a text longer than its field.
constexpr int kValueTooLong = 1732;

// Decodes the `width` bytes of field `f`; `varLen` is the used length of a
// varchar or varbinary value.
Value decodeField(const FieldDef& f, std::string_view bytes, size_t varLen, const Codepage& cp);

// Encodes `v` into the field's bytes at `out` (width f.width). Returns the
// used length (less than the width only for a shorter varchar value).
size_t encodeField(const FieldDef& f, const Value& v, char* out, const Codepage& cp, const std::string& table);

// The commonest encodings without a Value: a number into an N or F field
// (error 39 when it does not fit), and text already in the table's codepage
// into a C, V or Q field (error 1732 when it is longer than the field,
// trailing blanks of a C field aside; returns the used length).
void encodeNumber(const FieldDef& f, double v, char* out, const std::string& table);
size_t encodeStoredText(const FieldDef& f, std::string_view bytes, char* out, const std::string& table);

// A whole number right-aligned in `width` bytes at `out` (|i| below 10^15);
// false, with nothing written, when it does not fit.
bool formatWholeNumber(int64_t i, int width, char* out);

// xBase's text form of a number in a field of `width` with `decimals`;
// false when it does not fit.
bool formatNumber(double v, int width, int decimals, std::string& out);

// Datetime as stored: Julian day and milliseconds since midnight.
void encodeDateTime(int32_t jdn, int32_t ms, char* out8);

}  // namespace xbase
