// ASCII text helpers. FORMAT.md, "The engine's headers".
#include "xbase/strings.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace xbase {

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string_view trimRight(std::string_view s, char c) {
  // Fields are mostly padding: eight bytes at a time while they are all
  // `c`, and the last other byte of a word found from its bits.
  uint64_t all = 0x0101010101010101ULL * static_cast<uint8_t>(c);
  size_t n = s.size();
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + n - 8, 8);
    if (uint64_t other = w ^ all; other != 0) {
      if constexpr (std::endian::native == std::endian::little)
        return s.substr(0, n - 8 + static_cast<size_t>(63 - std::countl_zero(other)) / 8 + 1);
      break;
    }
    n -= 8;
  }
  while (n > 0 && s[n - 1] == c) --n;
  return s.substr(0, n);
}

std::string_view trimLeft(std::string_view s, char c) {
  // Numbers are right-aligned: eight bytes of padding at a time.
  uint64_t all = 0x0101010101010101ULL * static_cast<uint8_t>(c);
  size_t i = 0, n = s.size();
  while (n - i >= 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (uint64_t other = w ^ all; other != 0) {
      if constexpr (std::endian::native == std::endian::little)
        return s.substr(i + static_cast<size_t>(std::countr_zero(other)) / 8);
      break;
    }
    i += 8;
  }
  while (i < n && s[i] == c) ++i;
  return s.substr(i);
}

std::string_view trim(std::string_view s) { return trimLeft(trimRight(s)); }

bool textEquals(std::string_view left, std::string_view right, bool exact) {
  if (exact) return trimRight(left) == trimRight(right);
  // Every character of the right-hand text must be matched, so a shorter
  // left side never equals it.
  if (left.size() < right.size()) return false;
  return left.substr(0, right.size()) == right;
}

}  // namespace xbase
