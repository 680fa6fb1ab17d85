// The user's rows that stand for a master's: the plant of the same name,
// the family of the same name (added when missing), and the next codes
// free in the user's tables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace xbase {
class DataSession;
class WorkArea;
}  // namespace xbase

namespace v6common {

// The user's first live plant (record number) whose first `parts` name
// fields (genus, species, subspecies, cultivar) are those of the current
// record of `from`, in capitals, and that `accept` takes; `plants` is left
// where it was. None when the user's codepage loses a letter of the name.
std::optional<uint32_t> findPlant(xbase::WorkArea& plants, const xbase::WorkArea& from, int parts,
                                  const std::function<bool()>& accept);

// The highest value of the number `field` over every row, deleted ones
// too (so that no number is given twice), through `tag`, whose key begins
// with that number.
double highest(xbase::DataSession& data, xbase::WorkArea& wa, const char* tag, const char* field);

// The highest species code of the genus in `specdata`, deleted rows too;
// 0 when it has none.
double lastSpeciesCode(xbase::DataSession& data, xbase::WorkArea& species, double genuscd);

// Whether the genus has a live species row of that code.
bool hasLiveSpecies(xbase::WorkArea& species, double genuscd, double speciescd);

// The user's code (`ucode` and `famno` in three places) of the family that
// `mfams` stands on, found by name; nothing when `families` lacks it or
// its codepage loses a letter of the name.
std::optional<std::string> findFamilyCode(xbase::WorkArea& families, const xbase::WorkArea& mfams);

// Adds the family `mfams` stands on to `families` with the next number and
// `ucode` "I"; its code.
std::string addFamily(xbase::DataSession& data, xbase::WorkArea& families, const xbase::WorkArea& mfams);

}  // namespace v6common
