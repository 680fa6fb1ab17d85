/*
 * Text rules shared by the division dialogs, counted in UTF-8 characters so that no character is
 * cut in half and padding comes out right for accented letters.
 */
#include "data/division/entry.h"

#include "xbase/codepage.h"
#include "xbase/strings.h"

namespace data {

namespace {

size_t charCount(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) xbase::nextUtf8(text, i);
  return n;
}

}  // namespace

bool isBlank(std::string_view text) { return xbase::trim(text).empty(); }

std::string leftChars(std::string_view text, size_t n) {
  size_t i = 0;
  for (size_t count = 0; count < n && i < text.size(); ++count) xbase::nextUtf8(text, i);
  return std::string(text.substr(0, i));
}

// "( (A) )" loses its brackets one at a time, with the blanks beside them, and ends as "A" plus
// seven blanks.
std::string normaliseGroupCode(std::string_view text) {
  std::string_view t = xbase::trim(text);
  while (!t.empty() && t.front() == '(') t = xbase::trimLeft(t.substr(1));
  while (!t.empty() && t.back() == ')') t = xbase::trimRight(t.substr(0, t.size() - 1));
  std::string code(t);
  // Pads by characters, not bytes; a code already longer than 8 is left at its length, not cut.
  for (size_t n = charCount(code); n < kGroupCodeWidth; ++n) code += ' ';
  return code;
}

DescriptionDefaults descriptionDefaults(const DivisionEntry& entry, bool groupCodeOpen) {
  DescriptionDefaults d;
  if (isBlank(entry.species)) d.species = leftChars(entry.divdesc, kAbbreviationLimit);
  if (groupCodeOpen && isBlank(entry.abrdesc)) d.abrdesc = leftChars(entry.divdesc, kDefaultGroupCodeLength);
  return d;
}

}  // namespace data
