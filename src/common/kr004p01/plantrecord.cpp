#include "common/kr004p01/plantrecord.h"

#include "xbase/strings.h"
#include "xbase/table.h"

namespace kr004p01 {

namespace {

// A whole number stored as blanks and digits is read without the field
// codec; false for anything else (decimals, exponents, nulls).
bool wholeNumber(std::string_view b, double& out) {
  size_t i = 0;
  while (i < b.size() && b[i] == ' ') ++i;
  bool negative = i < b.size() && b[i] == '-';
  if (negative) ++i;
  if (i == b.size()) return !negative && (out = 0, true);
  int64_t v = 0;
  for (; i < b.size(); ++i) {
    if (b[i] < '0' || b[i] > '9' || v > (int64_t(1) << 50)) return false;
    v = v * 10 + (b[i] - '0');
  }
  out = static_cast<double>(negative ? -v : v);
  return true;
}

}  // namespace

PlantRecord::PlantRecord(const xbase::Table& plants) : table_(plants) {
  static const char* const kTextNames[] = {"genus",   "species", "subspecies", "cultivar", "sspcode", "comname",
                                           "colour",  "group",   "oddname",    "collector", "aas"};
  static const char* const kNumberNames[] = {"plantno", "genuscd", "speciescd", "divcd"};
  static const char* const kFlagNames[] = {"agm", "pbr", "doublefl", "variegated", "male", "female", "fruit"};
  for (int i = 0; i < kTexts; ++i) textFields_[i] = slot(kTextNames[i], 'C');
  for (int i = 0; i < kNumbers; ++i) numberFields_[i] = slot(kNumberNames[i], 'N');
  for (int i = 0; i < kFlags; ++i) flagFields_[i] = slot(kFlagNames[i], 'L');
}

PlantRecord::Slot PlantRecord::slot(const char* name, char type) const {
  Slot s;
  s.field = table_.fieldIndex(name);
  if (s.field < 0) return s;
  const xbase::FieldDef& f = table_.field(s.field);
  s.offset = f.offset;
  s.width = f.width;
  s.direct = f.type == type && f.nullBit < 0;
  return s;
}

std::string_view PlantRecord::trimRightOf(std::string_view s) { return xbase::trimRight(s); }

std::string_view PlantRecord::trimLeftOf(std::string_view s) { return xbase::trimLeft(s); }

xbase::Value PlantRecord::decoded(std::string_view rec, const Slot& s) {
  copy_.assign(rec);
  return table_.getValue(copy_, s.field);
}

void PlantRecord::read(std::string_view rec) {
  for (int i = 0; i < kTexts; ++i) {
    const Slot& s = textFields_[i];
    if (s.field < 0) {
      texts_[i] = {};
    } else if (s.direct) {
      texts_[i] = rec.substr(s.offset, s.width);
    } else {
      // Memo, variable-length and nullable text: through the codec, back to bytes.
      converted_[i] = table_.codepage().fromUtf8(decoded(rec, s).str());
      texts_[i] = converted_[i];
    }
  }
  rightDone_ = bothDone_ = 0;
  for (int i = 0; i < kNumbers; ++i) {
    const Slot& s = numberFields_[i];
    numbers_[i] = 0;
    if (s.field < 0) continue;
    if (!s.direct || !wholeNumber(rec.substr(s.offset, s.width), numbers_[i])) numbers_[i] = decoded(rec, s).num();
  }
  for (int i = 0; i < kFlags; ++i) {
    const Slot& s = flagFields_[i];
    if (s.field < 0) {
      flags_[i] = false;
    } else if (s.direct) {
      char b = rec[s.offset];
      flags_[i] = b == 'T' || b == 't' || b == 'Y' || b == 'y';
    } else {
      flags_[i] = decoded(rec, s).boolean();
    }
  }
}

}  // namespace kr004p01
