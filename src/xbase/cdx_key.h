// Index key encodings: how an expression's value becomes the fixed-length
// bytes a tag compares with memcmp.
// FORMAT.md, "Key encodings".
#pragma once

#include <cstdint>
#include <string>

#include "xbase/value.h"

namespace xbase::cdx {

// An 8-byte key that sorts like the double: big-endian IEEE bits with the
// sign bit flipped for non-negative numbers and every bit inverted for
// negative ones. -0 is stored as 0.
void encodeDouble(double d, uint8_t* out);
double decodeDouble(const uint8_t* in);

// Datetimes sort as their Julian day plus the fraction of the day.
inline double dateTimeNumber(int32_t jdn, int32_t msecs) { return jdn + msecs / 86400000.0; }

// The key type for a value: C text or binary, N number, D date, T datetime,
// L logical; 0 for null.
char keyTypeOf(const Value& v);
// Key length a key type implies (0 for C, whose length comes from the value).
int fixedKeyLength(char keyType);
// The byte that pads a key and that leaf pages compress away at the end.
inline uint8_t padByte(char keyType) { return (keyType == 'C' || keyType == 'L') ? ' ' : 0; }

// Builds the key bytes of `len` for a value of the tag's type. Returns
// false when the value's type does not fit the key type. Text is cut or
// blank-padded to the length.
bool encodeKey(const Value& v, char keyType, int len, std::string& out);

// A readable rendering of key bytes for messages: text keys quoted (with
// bytes outside printable ASCII in hex), numbers as numbers.
std::string describeKey(const std::string& key, char keyType);

}  // namespace xbase::cdx
