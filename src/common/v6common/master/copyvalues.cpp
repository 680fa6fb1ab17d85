/*
 * Moves field values between tables whose codepages may differ. gatherFields collects records into
 * one map, addLosses tells which letters the target codepage would drop, and appendFields writes
 * the row. storedAs instead works on a single field and yields target bytes, fit for comparing
 * with keys. Field names are matched in lower case throughout.
 */
#include "common/v6common/master/copyvalues.h"

#include <algorithm>
#include <utility>

#include "xbase/codepage.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

// Whether a value of this kind can go into the field.
bool fits(const xbase::FieldDef& f, const xbase::Value& v) {
  // A date may go into a datetime field but not the reverse, and a memo takes text or binary data
  // according to its own flag. Unknown field types take nothing.
  switch (f.type) {
    case 'C': case 'V': return v.isText();
    case 'M': return f.binary() ? v.isBinary() : v.isText();
    case 'N': case 'F': case 'I': case 'B': case 'Y': return v.isNumber();
    case 'L': return v.isLogical();
    case 'D': return v.isDate();
    case 'T': return v.isDateTime() || v.isDate();
    case 'G': case 'W': case 'Q': return v.isBinary();
    default: return false;
  }
}

// The first `chars` characters of UTF-8 text.
std::string firstChars(const std::string& s, size_t chars) {
  // Steps over whole characters, so the cut never splits a UTF-8 sequence; shorter text comes back
  // complete.
  size_t i = 0;
  for (size_t n = 0; i < s.size() && n < chars; ++n) xbase::nextUtf8(s, i);
  return s.substr(0, i);
}

}  // namespace

void gatherFields(const xbase::WorkArea& wa, FieldValues& values) {
  const auto& fields = wa.fields();
  for (size_t i = 0; i < fields.size(); ++i) values[xbase::lower(fields[i].name)] = wa.get(static_cast<int>(i));
}

void appendFields(xbase::WorkArea& to, const FieldValues& values) {
  std::vector<std::pair<std::string, xbase::Value>> row;
  for (const xbase::FieldDef& f : to.fields()) {
    auto it = values.find(xbase::lower(f.name));
    // A value that is absent, null or of the wrong kind is left out of the row rather than treated
    // as an error.
    if (it == values.end() || it->second.isNull() || !fits(f, it->second)) continue;
    if (f.type == 'C' && it->second.isText())
      row.emplace_back(f.name, xbase::Value::text(firstChars(it->second.str(), f.width)));
    else
      row.emplace_back(f.name, it->second);
  }
  to.append(row);
}

std::string storedAs(const xbase::WorkArea& from, const char* field, const xbase::WorkArea& to, bool pad, bool caps,
                     bool* exact) {
  const xbase::Table& ft = from.table();
  const xbase::Table& tt = to.table();
  std::string text = ft.codepage().toUtf8(ft.rawField(from.record(), from.fieldIndex(field)));
  std::string bytes;
  // Trailing blanks go before the conversion, as the source field's padding says nothing about the
  // target's width.
  const bool whole = tt.codepage().fromUtf8Exact(xbase::trimRight(text), bytes);
  if (exact) *exact = whole;
  const size_t width = tt.field(to.fieldIndex(field)).width;
  // For a field of width 5, "Abies alba" is cut to "Abies" and, with `pad`, "Rosa" gets one blank.
  // Without `pad`, short text keeps its length.
  if (bytes.size() > width || pad) bytes.resize(width, ' ');
  return caps ? tt.codepage().letters().upperBytes(bytes) : bytes;
}

std::string lostLetters(const xbase::Codepage& cp, const std::string& text) {
  std::string lost, bytes;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    xbase::nextUtf8(text, i);
    const std::string letter = text.substr(start, i - start);
    // Letters are tried one at a time, because a failed conversion of the whole text would not
    // tell which of them was lost.
    if (!cp.fromUtf8Exact(letter, bytes) && lost.find(letter) == std::string::npos) lost += letter;
  }
  return lost;
}

void Losses::add(const xbase::Codepage& cp, const std::string& text) {
  const std::string lost = lostLetters(cp, text);
  if (lost.empty()) return;
  const std::string shown(xbase::trim(text));
  // Texts are compared after trimming, so the same name with different padding is listed once.
  if (std::find(texts.begin(), texts.end(), shown) == texts.end()) texts.push_back(shown);
  for (size_t i = 0; i < lost.size();) {
    const size_t start = i;
    xbase::nextUtf8(lost, i);
    const std::string letter = lost.substr(start, i - start);
    // Merged across calls: a letter lost in several fields or tables appears once.
    if (letters.find(letter) == std::string::npos) letters += letter;
  }
}

void addLosses(const xbase::WorkArea& to, const FieldValues& values, Losses& losses) {
  for (const xbase::FieldDef& f : to.fields()) {
    auto it = values.find(xbase::lower(f.name));
    if (it == values.end() || !it->second.isText() || !fits(f, it->second)) continue;
    losses.add(to.table().codepage(), it->second.str());
  }
}

}  // namespace v6common
