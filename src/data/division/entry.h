// What the add and edit dialogs of a division share: the three texts the
// user types, the names of their boxes, and the text rules of the boxes
// (defaults taken from the description, the group-code normalisation).
//
// Texts are UTF-8 as the boxes hold them; the limits count characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace data {

constexpr size_t kDescriptionLimit = 75;   // DivDesc
constexpr size_t kGroupCodeWidth = 8;      // abrdesc
constexpr size_t kAbbreviationLimit = 30;  // SPECIES
// The default group code is the start of the description.
constexpr size_t kDefaultGroupCodeLength = 4;

// The entry boxes by their names, for the focus after a refusal.
inline constexpr const char* kDescriptionBox = "DivDesc";
inline constexpr const char* kGroupCodeBox = "abrdesc";
inline constexpr const char* kAbbreviationBox = "SPECIES";

// The three texts of a division as typed.
struct DivisionEntry {
  std::string divdesc;  // description (genstru.divdesc)
  std::string abrdesc;  // classification group code (genstru.abrdesc)
  std::string species;  // abbreviated description (the companion row's species)
};

// Empty or nothing but blanks.
bool isBlank(std::string_view text);

// The first `n` characters (not bytes) of a UTF-8 text.
std::string leftChars(std::string_view text, size_t n);

// The group code as the boxes store it: blanks trimmed on both sides, every
// leading "(" and trailing ")" dropped together with the blanks beside them
// (brackets inside the code stay), padded with blanks to 8 characters. The
// case is kept as typed.
std::string normaliseGroupCode(std::string_view text);

// What leaving the description box fills in. A box that is blank receives
// its default; a box that keeps its text has no value here. The group code
// is only filled while its box is open (the table has the field).
struct DescriptionDefaults {
  std::optional<std::string> species;
  std::optional<std::string> abrdesc;
};
DescriptionDefaults descriptionDefaults(const DivisionEntry& entry, bool groupCodeOpen);

}  // namespace data
