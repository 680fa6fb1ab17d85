// The fields of a plant record that its names and lists are made from, read
// once per record straight from its stored bytes. Texts stay in the table's
// codepage with their blanks; a field the table lacks reads as blank.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace xbase { class Table; }

namespace kr004p01 {

class PlantRecord {
 public:
  enum Text { Genus, Species, Subspecies, Cultivar, Sspcode, Comname, Colour, Group, Oddname, Collector, Aas, kTexts };
  enum Number { Plantno, Genuscd, Speciescd, Divcd, kNumbers };
  enum Flag { Agm, Pbr, Doublefl, Variegated, Male, Female, Fruit, kFlags };

  explicit PlantRecord(const xbase::Table& plants);

  // Takes the record's bytes (deletion mark first), copied.
  void read(std::string_view rec);

  std::string_view text(Text t) const { return texts_[t]; }
  double number(Number n) const { return numbers_[n]; }
  bool flag(Flag f) const { return flags_[f]; }
  const xbase::Table& table() const { return table_; }

 private:
  const xbase::Table& table_;
  std::array<int, kTexts> textFields_;
  std::array<int, kNumbers> numberFields_;
  std::array<int, kFlags> flagFields_;
  std::string rec_;
  std::array<std::string_view, kTexts> texts_;
  std::array<std::string, kTexts> converted_;  // texts of fields that are not fixed text
  std::array<double, kNumbers> numbers_{};
  std::array<bool, kFlags> flags_{};
};

}  // namespace kr004p01
