/*
 * Finds the user's rows that match rows of another database, and works out the numbers that new
 * rows need. Names are compared as bytes in the user's codepage, through storedAs and walkKey;
 * numeric keys are built as fixed-width text. addFamily is the one function here that writes; the
 * others only search.
 */
#include "common/v6common/master/gardencounterparts.h"

#include <algorithm>

#include "common/v6common/master/copyvalues.h"
#include "data/place.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

using xbase::Value;
using xbase::WorkArea;

const char* const kNameParts[] = {"genus", "species", "subspecies", "cultivar"};

// Right-aligned in ten characters, so 42 becomes eight blanks and "42"; the `gcxsc` keys are
// sought in this form.
std::string str10(double n) { return xbase::xbaseStr(n, 10, 0); }

// The first `parts` name fields of a plant record of `from`, as the key of
// the user's tag `name` holds them (in our capitals); `exact` false when
// the user's codepage loses a letter of them.
std::string nameKey(const WorkArea& from, const WorkArea& plants, int parts, bool* exact = nullptr) {
  std::string key;
  if (exact) *exact = true;
  for (int i = 0; i < parts; ++i) {
    bool whole = true;
    key += storedAs(from, kNameParts[i], plants, true, true, &whole);
    // Once one part has lost a letter the whole key counts as inexact, whatever the later parts
    // give.
    if (exact && !whole) *exact = false;
  }
  return key;
}

}  // namespace

// With `parts` below four the match ignores the remaining name fields: three parts find a plant
// whatever its cultivar. `accept` runs while `plants` stands on the candidate, and when it
// refuses, the walk goes on to the next row of the same name.
std::optional<uint32_t> findPlant(WorkArea& plants, const WorkArea& from, int parts,
                                  const std::function<bool()>& accept) {
  // A name that lost letters on the way is no plant of the user's: its
  // "?" would stand for any letter.
  bool exact = true;
  const std::string wanted = nameKey(from, plants, parts, &exact);
  if (!exact) return std::nullopt;
  data::KeepPlace keep(plants);
  std::optional<uint32_t> found;
  walkKey(plants, "name", wanted, [&] { return nameKey(plants, plants, parts); },
          [&] {
            if (!accept()) return false;
            found = plants.recno();
            return true;
          });
  return found;
}

// Relies on `tag` ordering the rows by `field`, so that the bottom row has the largest value.
// Deleted rows count too, which keeps their numbers from being given out again. An empty table
// gives 0, making the first new number 1.
double highest(xbase::DataSession& data, WorkArea& wa, const char* tag, const char* field) {
  data::KeepPlace keep(wa);
  data::ShowDeleted all(data);
  wa.setOrder(tag);
  wa.goBottom();
  return wa.eof() ? 0 : wa.get(field).num();
}

double lastSpeciesCode(xbase::DataSession& data, WorkArea& species, double genuscd) {
  data::KeepPlace keep(species);
  data::ShowDeleted all(data);
  species.setOrder("gcxsc");
  // Only the genus half of the key is sought, which leads to the first species of that genus. The
  // loop tests the genus itself, so a genus without species gives 0.
  species.seekKeyBytes(str10(genuscd));
  double last = 0;
  for (; !species.eof() && species.get("genuscd").num() == genuscd; species.skip())
    last = std::max(last, species.get("speciescd").num());
  return last;
}

bool hasLiveSpecies(WorkArea& species, double genuscd, double speciescd) {
  data::KeepPlace keep(species);
  species.setOrder("gcxsc");
  // Genus 12 and species 3 make a key of twenty characters, ten for each number. Several rows may
  // share it, so deleted ones are passed over until a live one turns up.
  species.seekKeyBytes(str10(genuscd) + str10(speciescd));
  for (; !species.eof() && species.get("genuscd").num() == genuscd && species.get("speciescd").num() == speciescd;
       species.skip())
    if (!species.deleted()) return true;
  return false;
}

std::optional<std::string> findFamilyCode(WorkArea& families, const WorkArea& mfams) {
  bool exact = true;
  const std::string wanted = storedAs(mfams, "family", families, true, true, &exact);
  if (!exact) return std::nullopt;
  data::KeepPlace keep(families);
  if (!walkKey(families, "family", wanted, [&] { return storedAs(families, "family", families, true, true); },
               [] { return true; }))
    return std::nullopt;
  // walkKey stops on the matching row, so these fields belong to the family found. Code "I" and
  // number 7 give "I  7", the same form that addFamily stores.
  return std::string(xbase::trimRight(families.get("ucode").str())) + xbase::xbaseStr(families.get("famno").num(), 3, 0);
}

std::string addFamily(xbase::DataSession& data, WorkArea& families, const WorkArea& mfams) {
  // Nothing reserves the number between this reading and the append, so the caller must already
  // hold the locks on `families`.
  const double famno = highest(data, families, "famno", "famno") + 1;
  const std::string familycd = "I" + xbase::xbaseStr(famno, 3, 0);
  families.append({{"familycd", Value::text(familycd)},
                   {"family", Value::text(std::string(xbase::trim(mfams.get("family").str())))},
                   {"famno", Value::number(famno)},
                   {"ucode", Value::text("I")}});
  return familycd;
}

}  // namespace v6common
