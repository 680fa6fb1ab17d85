// The fields of a plant record that its names and lists are made from, read
// once per record straight from its stored bytes. Texts stay in the table's
// codepage with their blanks; a field the table lacks reads as blank.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/value.h"

namespace xbase { class Table; }

namespace kr004p01 {

class PlantRecord {
 public:
  enum Text { Genus, Species, Subspecies, Cultivar, Sspcode, Comname, Colour, Group, Oddname, Collector, Aas, kTexts };
  enum Number { Plantno, Genuscd, Speciescd, Divcd, kNumbers };
  enum Flag { Agm, Pbr, Doublefl, Variegated, Male, Female, Fruit, kFlags };

  explicit PlantRecord(const xbase::Table& plants);

  // Takes the record's bytes (deletion mark first). The texts point into
  // `rec`, which must stay as it is while they are used.
  void read(std::string_view rec);

  std::string_view text(Text t) const { return texts_[t]; }
  // Without the trailing blanks (empty for a blank field), and without any
  // surrounding blanks; each worked out once per record, when first asked.
  std::string_view trimmedRight(Text t) const {
    if (!(rightDone_ & (1u << t))) {
      trimmedRight_[t] = trimRightOf(texts_[t]);
      rightDone_ |= 1u << t;
    }
    return trimmedRight_[t];
  }
  std::string_view trimmed(Text t) const {
    if (!(bothDone_ & (1u << t))) {
      trimmed_[t] = trimLeftOf(trimmedRight(t));
      bothDone_ |= 1u << t;
    }
    return trimmed_[t];
  }
  bool blank(Text t) const { return trimmedRight(t).empty(); }
  double number(Number n) const { return numbers_[n]; }
  bool flag(Flag f) const { return flags_[f]; }
  const xbase::Table& table() const { return table_; }

 private:
  // Where a field's bytes stand; `direct` when they can be read as they
  // are (fixed text, numbers and logicals that cannot be null).
  struct Slot {
    int field = -1;
    uint32_t offset = 0, width = 0;
    bool direct = false;
  };
  Slot slot(const char* name, char type) const;
  // Through the field codec, for the fields that are not direct.
  xbase::Value decoded(std::string_view rec, const Slot& s);

  const xbase::Table& table_;
  std::array<Slot, kTexts> textFields_;
  std::array<Slot, kNumbers> numberFields_;
  std::array<Slot, kFlags> flagFields_;
  std::string copy_;
  std::array<std::string_view, kTexts> texts_;
  // Trimmed when first asked for: a list reads only some of the texts.
  static std::string_view trimRightOf(std::string_view s);
  static std::string_view trimLeftOf(std::string_view s);
  mutable std::array<std::string_view, kTexts> trimmedRight_, trimmed_;
  mutable uint32_t rightDone_ = 0, bothDone_ = 0;
  std::array<std::string, kTexts> converted_;  // texts of fields that are not fixed text
  std::array<double, kNumbers> numbers_{};
  std::array<bool, kFlags> flags_{};
};

}  // namespace kr004p01
