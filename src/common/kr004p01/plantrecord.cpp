#include "common/kr004p01/plantrecord.h"

#include "xbase/table.h"

namespace kr004p01 {

PlantRecord::PlantRecord(const xbase::Table& plants) : table_(plants) {
  static const char* const kTextNames[] = {"genus",   "species", "subspecies", "cultivar", "sspcode", "comname",
                                           "colour",  "group",   "oddname",    "collector", "aas"};
  static const char* const kNumberNames[] = {"plantno", "genuscd", "speciescd", "divcd"};
  static const char* const kFlagNames[] = {"agm", "pbr", "doublefl", "variegated", "male", "female", "fruit"};
  for (int i = 0; i < kTexts; ++i) textFields_[i] = plants.fieldIndex(kTextNames[i]);
  for (int i = 0; i < kNumbers; ++i) numberFields_[i] = plants.fieldIndex(kNumberNames[i]);
  for (int i = 0; i < kFlags; ++i) flagFields_[i] = plants.fieldIndex(kFlagNames[i]);
}

void PlantRecord::read(std::string_view rec) {
  rec_.assign(rec);
  for (int i = 0; i < kTexts; ++i) {
    int f = textFields_[i];
    if (f < 0) {
      texts_[i] = {};
    } else if (table_.field(f).type == 'C' && !table_.isNull(rec_, f)) {
      texts_[i] = table_.rawField(rec_, f);
    } else {
      // Memo and variable-length text: through the codec, back to bytes.
      converted_[i] = table_.codepage().fromUtf8(table_.getValue(rec_, f).str());
      texts_[i] = converted_[i];
    }
  }
  for (int i = 0; i < kNumbers; ++i) numbers_[i] = numberFields_[i] < 0 ? 0 : table_.getValue(rec_, numberFields_[i]).num();
  for (int i = 0; i < kFlags; ++i) {
    int f = flagFields_[i];
    if (f < 0) {
      flags_[i] = false;
    } else if (table_.field(f).type == 'L') {
      std::string_view b = table_.rawField(rec_, f);
      flags_[i] = !b.empty() && (b[0] == 'T' || b[0] == 't' || b[0] == 'Y' || b[0] == 'y');
    } else {
      flags_[i] = table_.getValue(rec_, f).boolean();
    }
  }
}

}  // namespace kr004p01
