// The key a record has in a tag: the record as an expression sees it, and
// the key made from it (copied from stored bytes where it can be).
// FORMAT.md, "Key encodings" and "Key and FOR expressions".
#include "xbase/cdx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "xbase/cdx_impl.h"
#include "xbase/cdx_key.h"
#include "xbase/strings.h"

namespace xbase {

using namespace cdx;

namespace {

// Stands in for a null field, so an expression sees the blank of the field's own type, such as 0
// for a numeric field or false for a logical one, and not a null.
Value emptyValue(const FieldDef& f) {
  switch (f.type) {
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y': return Value::number(0);
    case 'D': return Value::date(0);
    case 'T': return Value::dateTime(0, 0);
    case 'L': return Value::logical(false);
    case 'Q':
    case 'W':
    case 'G':
    case 'P': return Value::binary({});
    default: return Value::text({});
  }
}

}  // namespace

std::string keyTypeName(char t) {
  switch (t) {
    case 'C': return "character";
    case 'N': return "numeric";
    case 'D': return "date";
    case 'T': return "datetime";
    case 'L': return "logical";
    default: return "unknown";
  }
}

// Keeps names already looked up, matched by exact spelling, so a name in another letter case takes
// its own entry. Names not found are not kept, and the list stops growing at 64 entries, which
// bounds the scan; later names go to the table each time.
int RecordContext::fieldNumber(std::string_view name) const {
  for (const auto& [spelt, i] : known_)
    if (spelt == name) return i;
  int i = t_.fieldIndex(name);
  if (i >= 0 && known_.size() < 64) known_.emplace_back(name, i);
  return i;
}

// An empty alias means this table; another one must match its alias without regard to case.
int RecordContext::fieldSlot(std::string_view alias, std::string_view name) const {
  if (!alias.empty() && !iequals(alias, alias_))
    throw Error(kAliasNotFound, "alias " + std::string(alias) + " is not this table", t_.name());
  int i = fieldNumber(name);
  if (i < 0) throw Error(kFieldNotFound, "field " + std::string(name) + " does not exist", t_.name());
  return i;
}

// Gives the number as its stored text. False for a null or for a field other than N or F, and then
// the outputs are left unset.
bool RecordContext::storedNumberAt(int slot, std::string_view& text, int& decimals) const {
  const FieldDef& f = t_.field(slot);
  if ((f.type != 'N' && f.type != 'F') || (f.nullBit >= 0 && t_.isNull(*rec_, slot))) return false;
  text = t_.rawField(*rec_, slot);
  decimals = f.decimals;
  return true;
}

// Text comes out in the table's code page: a C field hands over its stored bytes as they are, with
// no null test, while other text is converted back from UTF-8.
Value RecordContext::fieldAt(int slot) const {
  const FieldDef& f = t_.field(slot);
  if (f.type == 'C') return Value::text(std::string(t_.rawField(*rec_, slot)));
  Value v = t_.getValue(*rec_, slot);
  if (v.isNull()) return emptyValue(f);
  if (v.isText()) return Value::text(t_.codepage().fromUtf8(v.str()));
  return v;
}

Value RecordContext::field(std::string_view alias, std::string_view name) const {
  return fieldAt(fieldSlot(alias, name));
}


void StructuralIndex::Impl::requireKeys(const CdxTag& t) const {
  if (!t.evaluable) throw Error(t.whyCode ? t.whyCode : kNotSupported, t.info.whyReadOnly, fileName());
}

void StructuralIndex::Impl::requireWritable(const CdxTag& t) const {
  if (!t.info.writable)
    throw Error(t.whyCode ? t.whyCode : kNotSupported,
                t.info.whyReadOnly + "; the table cannot be changed while this index cannot be kept current",
                fileName());
}

// The plan is all or nothing: it is emptied first and filled only once each part has passed, so an
// early return leaves it empty and computeKey() evaluates the expression instead.
void StructuralIndex::Impl::planKey(CdxTag& t) const {
  t.copyPlan.clear();
  std::vector<Expression::CopyPart> parts;
  if (!t.evaluable || t.info.keyType != 'C' || !t.key.copyParts(parts)) return;
  std::vector<CdxTag::CopyPart> plan;
  for (const Expression::CopyPart& p : parts) {
    if (!p.alias.empty() && !iequals(p.alias, alias)) return;
    int i = table.fieldIndex(p.field);
    if (i < 0) return;
    const FieldDef& f = table.field(i);
    // A character field reads as its bytes; STR() of a number copies them
    // only when written with the decimals asked for.
    if (p.str ? ((f.type != 'N' && f.type != 'F') || f.decimals != p.dec) : f.type != 'C') return;
    plan.push_back({i, f.offset, f.width, p.str, p.len, p.dec, f.nullBit >= 0});
  }
  t.copyPlan = std::move(plan);
}

// May return false with `out` partly written; computeKey() then builds the key afresh.
bool StructuralIndex::Impl::copyKey(const CdxTag& t, std::string_view rec, char* out) const {
  // Into the key's place, cut or padded to its length.
  const size_t kl = static_cast<size_t>(t.info.keyLength);
  size_t pos = 0;
  for (const CdxTag::CopyPart& p : t.copyPlan) {
    if (pos >= kl) break;  // cut off: the rest does not matter
    std::string_view bytes = rec.substr(p.offset, p.width);
    char* at = out + pos;
    size_t room = kl - pos;
    if (!p.str) {
      copyShort(at, bytes.data(), std::min(room, bytes.size()));
      // Counts the full width even when the copy was cut. With a 10-byte key and fields of 6 and 8
      // bytes, the second copies 4 and `pos` ends at 14, so the loop stops and no padding is
      // added.
      pos += bytes.size();
      continue;
    }
    // The number's text is written at its full length, so it goes straight into the key only if it
    // fits there; otherwise it is made here and its first `room` bytes are copied.
    char part[256];
    if ((p.nullable && table.isNull(rec, p.field)) ||
        !writeStoredStr(room >= size_t(p.len) ? at : part, bytes, p.len, p.dec))
      return false;
    if (room < size_t(p.len)) copyShort(at, part, room);
    pos += static_cast<size_t>(p.len);
  }
  if (pos < kl) blankShort(out + pos, kl - pos);
  return true;
}

// Tries the cheapest way first: copying stored bytes, then appending text, then evaluating and
// encoding. False means the FOR filter leaves the record out, and `key` is then untouched.
bool StructuralIndex::Impl::computeKey(const CdxTag& t, RecordContext& c, uint32_t recno, const std::string& rec,
                                       std::string& key) const {
  requireKeys(t);
  // Must come before the filter and the key expression, which read their fields through this
  // context.
  c.set(recno, rec);
  if (t.hasFilter && !t.filter.test(c)) return false;
  if (!t.copyPlan.empty()) {
    key.resize(static_cast<size_t>(t.info.keyLength));
    if (copyKey(t, rec, key.data())) return true;
  }
  if (t.info.keyType == 'C' && t.key.textOnly()) {
    // Built in place; null counts as empty text, and the key is padded or
    // cut to its length as encodeKey() does.
    key.clear();
    if (!t.key.appendText(c, key)) key.clear();
    key.resize(static_cast<size_t>(t.info.keyLength), ' ');
    return true;
  }
  Value v = t.key.evaluate(c);
  if (v.isNull()) v = t.info.keyType == 'C' ? Value::text({}) : Value::number(0);
  if (!encodeKey(v, t.info.keyType, t.info.keyLength, key))
    throw Error(kDataTypeMismatch,
                "tag " + t.info.name + ": key expression gives a " + typeName(v.type()) + " value for record " +
                    std::to_string(recno) + ", not a " + keyTypeName(t.info.keyType) + " key",
                fileName());
  return true;
}

}  // namespace xbase
