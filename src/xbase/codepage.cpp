// Codepage marks, text conversion to and from UTF-8, and the case tables of
// stored bytes (upper- and lower-casing), all built on the byte maps that
// codepage_tables.cpp holds. FORMAT.md, "Codepage marks".
#include "xbase/codepage.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace xbase {

// The lead byte's top bits tell how many bytes follow, and each following byte carries six bits
// under the prefix 10. U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives
// 0xA9.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The caller must pass i < s.size(), as the lead byte is read unchecked. That byte is consumed
// whatever it holds, so a loop over the text keeps moving.
uint32_t nextUtf8(std::string_view s, size_t& i) {
  auto b = static_cast<uint8_t>(s[i++]);
  if (b < 0x80) return b;
  int extra;
  uint32_t cp;
  if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
  else return 0xFFFD;
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so the next call starts on it: 0xE9
    // followed by 'A' reads as U+FFFD and then 'A'.
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
  }
  return cp;
}

namespace {

// Unicode case pairs for the letters these codepages carry (Latin-1,
// Latin Extended-A, Greek, Cyrillic).
uint32_t unicodeUpper(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 is the division sign, which sits among the letters and has no case.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  // The capital of this letter lies outside Latin-1, so the fixed distance of 32 does not apply.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // In these two runs the capitals have odd code points and the small letters even ones, the
    // reverse of the pairs handled below: 0x17E becomes 0x17D here, while 0x101 becomes 0x100
    // there.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x131) return 'I';
    return (c % 2 == 1) ? c - 1 : c;
  }
  // 0x3C2 is the final sigma; 32 below it, at 0x3A2, there is no letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c == 0x3AC) return 0x386;
  // The accented Greek vowels lie at other distances from their capitals than the plain letters:
  // 0x3AD - 37 is 0x388, and below, 0x3CD - 63 is 0x38E.
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c == 0x491) return 0x490;
  return c;
}

}  // namespace

// Only the pointer to the 128 entries of `high` is kept, so the table must outlive the object.
Codepage::Codepage(int number, uint8_t mark, const uint16_t* high, bool asciiCase)
    : number_(number), mark_(mark), high_(high) {
  // Reverse look-up from code point to byte, to find each letter's partner.
  std::unordered_map<uint32_t, uint8_t> back;
  // Where the table gives one code point to several bytes, the highest such byte stays in the map.
  for (int b = 0; b < 256; ++b) back[b < 128 ? static_cast<uint32_t>(b) : high_[b - 128]] = static_cast<uint8_t>(b);
  for (int b = 0; b < 256; ++b) {
    // Every byte starts as its own partner, so those the next loop finds no pair for are left
    // unchanged by both conversions.
    upper_[b] = lower_[b] = static_cast<uint8_t>(b);
  }
  // With asciiCase the loop stops before the high half, so bytes from 128 up keep their identity
  // mapping.
  for (int b = 0; b < (asciiCase ? 128 : 256); ++b) {
    uint32_t cp = b < 128 ? static_cast<uint32_t>(b) : high_[b - 128];
    uint32_t up = unicodeUpper(cp);
    if (up != cp) {
      auto it = back.find(up);
      // A capital that the codepage lacks leaves the small letter as it is, since the result must
      // still be one byte of the same codepage.
      if (it != back.end()) {
        upper_[b] = it->second;
        // The lower table is filled from the same pair, so no separate map of small letters is
        // needed.
        lower_[it->second] = static_cast<uint8_t>(b);
      }
    }
  }
}

const Codepage& Codepage::fromMark(uint8_t mark) {
  // Built once, at the first call, and kept until the program ends, so the references and pointers
  // handed out stay valid.
  static const Codepage c437(437, 0x01, detail::kHigh437), c850(850, 0x02, detail::kHigh850),
      c1252(1252, 0x03, detail::kHigh1252), c852(852, 0x64, detail::kHigh852), c866(866, 0x65, detail::kHigh866),
      c1250(1250, 0xC8, detail::kHigh1250), c1251(1251, 0xC9, detail::kHigh1251),
      c1253(1253, 0xCB, detail::kHigh1253), c1254(1254, 0xCA, detail::kHigh1254),
      c1257(1257, 0xCC, detail::kHigh1257), unmarked(1252, 0x00, detail::kHigh1252, true);
  switch (mark) {
    case 0x00: return unmarked;
    case 0x01: return c437;
    case 0x02: return c850;
    case 0x64: return c852;
    case 0x65:
    // Both marks share one object, so mark() answers 0x65 for a table marked 0x26.
    case 0x26: return c866;
    case 0xC8: return c1250;
    case 0xC9: return c1251;
    case 0xCB: return c1253;
    case 0xCA: return c1254;
    case 0xCC: return c1257;
    default: return c1252;  // 0x03, 0x57 and an unmarked table
  }
}

const Codepage* Codepage::byNumber(int number) {
  // Mark 0x00 is left out, so 1252 yields the codepage that cases all its letters and not the one
  // limited to a-z.
  static const std::array<uint8_t, 10> marks{0x01, 0x02, 0x64, 0x65, 0xC8, 0xC9, 0x03, 0xCB, 0xCA, 0xCC};
  for (uint8_t m : marks)
    if (fromMark(m).number() == number) return &fromMark(m);
  return nullptr;
}

namespace {
bool allAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}
}  // namespace

std::string Codepage::toUtf8(std::string_view bytes) const {
  if (allAscii(bytes)) return std::string(bytes);
  std::string out;
  appendAsUtf8(out, bytes);
  return out;
}

void Codepage::appendAsUtf8(std::string& out, std::string_view bytes) const {
  if (allAscii(bytes)) {
    out.append(bytes);
    return;
  }
  out.reserve(out.size() + bytes.size());
  for (char ch : bytes) {
    // Plain char may be signed; without the cast a high byte could turn negative and index outside
    // the table.
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x80)
      out.push_back(ch);
    else
      appendUtf8(out, high_[b - 128]);
  }
}

bool Codepage::fromUtf8Exact(std::string_view text, std::string& out) const {
  if (allAscii(text)) {
    out.assign(text);
    return true;
  }
  out.clear();
  out.reserve(text.size());
  bool exact = true;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // This moves i past the sequence. Malformed input comes back as U+FFFD and is looked up like
    // any other code point.
    uint32_t cp = nextUtf8(text, i);
    char found = '?';
    bool ok = false;
    // The first match wins, so a code point listed twice converts to the lower byte.
    for (int k = 0; k < 128; ++k) {
      if (high_[k] == cp) {
        found = static_cast<char>(k + 128);
        ok = true;
        break;
      }
    }
    // One failure keeps the result false, but conversion goes on, so `out` holds the whole text
    // with '?' in the gaps.
    exact = exact && ok;
    out.push_back(found);
  }
  return exact;
}

std::string Codepage::fromUtf8(std::string_view text) const {
  std::string out;
  fromUtf8Exact(text, out);
  return out;
}

std::string Codepage::upperBytes(std::string_view bytes) const {
  std::string r(bytes);
  upperInPlace(r.data(), r.size());
  return r;
}

void Codepage::upperInPlace(char* bytes, size_t n) const {
  // Keys are mostly ASCII, whose letters every codepage cases alike: eight
  // bytes at a time while they are (a-z lose their 0x20 bit).
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    // A high bit in any of the eight bytes sends the whole block through the table; the sums below
    // need every byte under 0x80.
    if (w & (0x80 * kOnes)) {
      for (size_t j = i; j < i + 8; ++j) bytes[j] = static_cast<char>(upper_[static_cast<uint8_t>(bytes[j])]);
      continue;
    }
    // Each sum sets a byte's top bit from 'a' up, or from just after 'z' up. 'a' + 0x1F is 0x80,
    // 'z' + 5 is 0x7F and '{' + 5 is 0x80. The largest sum, 0x7F + 0x1F = 0x9E, cannot carry into
    // the next byte.
    const uint64_t atLeastA = w + (0x80 - 'a') * kOnes, beyondZ = w + (0x80 - 'z' - 1) * kOnes;
    // The top bit is left set just in bytes holding a-z; moved down two places it is 0x20, the bit
    // to clear.
    w ^= ((atLeastA & ~beyondZ) & (0x80 * kOnes)) >> 2;
    std::memcpy(bytes + i, &w, 8);
  }
  // The last bytes, fewer than eight, go through the table one by one.
  for (; i < n; ++i) bytes[i] = static_cast<char>(upper_[static_cast<uint8_t>(bytes[i])]);
}

std::string Codepage::lowerBytes(std::string_view bytes) const {
  std::string r(bytes);
  for (char& c : r) c = static_cast<char>(lower_[static_cast<uint8_t>(c)]);
  return r;
}

}  // namespace xbase
