// The .dbf header and field descriptors. FORMAT.md, "Header" and
// "`_NullFlags`".
#include "xbase/header.h"

#include <cstdio>
#include <cstring>

#include "port/system.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace xbase {

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void put16(uint8_t* p, uint32_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
void put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF; }

bool knownType(uint8_t t) {
  return t == kDbase3 || t == kVfp || t == kVfpAutoinc || t == kVfpVarchar || t == kDbase3Memo || t == kFoxPro2Memo;
}

// Width the engine requires of a fixed-size type, or 0 when any width goes.
int fixedWidth(char type, bool vfp) {
  switch (type) {
    case 'D': return 8;
    case 'T': return 8;
    case 'I': return 4;
    case 'B': return vfp ? 8 : 0;  // dBase's B is a 10-byte memo pointer
    case 'Y': return 8;
    case 'L': return 1;
    case 'M':
    case 'G':
    case 'W': return vfp ? 4 : 10;
    default: return 0;
  }
}

std::string shownType(char t) {
  if (t > 32 && t < 127) return std::string("'") + t + "'";
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", static_cast<uint8_t>(t));
  return buf;
}

bool validFieldType(char t) {
  switch (t) {
    case 'C': case 'N': case 'F': case 'L': case 'D': case 'T': case 'I': case 'B': case 'Y':
    case 'M': case 'G': case 'W': case 'V': case 'Q': case '0': case 'P': return true;
    default: return false;
  }
}

void assignNullBits(TableHeader& h, const std::string& fileName) {
  int bit = 0;
  for (auto& f : h.allFields) {
    if (f.type == '0') continue;
    if (f.type == 'V' || f.type == 'Q') f.varBit = bit++;
    if (f.nullable()) f.nullBit = bit++;
  }
  if (bit > 0) {
    const FieldDef* nf = h.nullFlags();
    if (!nf || nf->width * 8 < bit)
      throw Error(kNotATable, "nullable or varying-length fields without a large enough _NullFlags field", fileName);
  }
}

}  // namespace

size_t headerLengthOf(const uint8_t* first32) { return le16(first32 + 8); }

TableHeader parseHeader(const uint8_t* data, size_t len, uint64_t fileSize, const std::string& fileName) {
  if (len < 32 || fileSize < 32) throw Error(kNotATable, "file is too short to be a table", fileName);
  TableHeader h;
  h.type = data[0];
  if (!knownType(h.type)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "not a table, or a table type this engine does not read (0x%02X)", h.type);
    throw Error(kNotATable, buf, fileName);
  }
  // Engines write the year either as year - 1900 or as two digits.
  h.year = data[1] < 80 ? 2000 + data[1] : 1900 + data[1];
  h.month = data[2];
  h.day = data[3];
  h.recordCount = le32(data + 4);
  h.headerLength = le16(data + 8);
  h.recordLength = le16(data + 10);
  h.flags = data[28];
  h.codepageMark = data[29];
  if (h.headerLength < 33 || h.headerLength > fileSize || h.headerLength > len)
    throw Error(kNotATable, "header length " + std::to_string(h.headerLength) + " is outside the file", fileName);
  if (h.recordLength < 1) throw Error(kNotATable, "record length is zero", fileName);

  bool vfp = h.isVfp();
  uint32_t offset = 1;
  bool terminated = false;
  size_t pos = 32;
  for (; pos + 1 <= h.headerLength; pos += 32) {
    if (data[pos] == 0x0D) {
      terminated = true;
      break;
    }
    if (pos + 32 > h.headerLength) break;
    const uint8_t* d = data + pos;
    FieldDef f;
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    f.name = upper(trimRight(std::string_view(reinterpret_cast<const char*>(d), n)));
    f.type = static_cast<char>(d[11]);
    if (f.type >= 'a' && f.type <= 'z') f.type = static_cast<char>(f.type - 32);
    f.width = d[16];
    f.decimals = d[17];
    f.flags = vfp ? d[18] : 0;
    f.autoincNext = vfp ? le32(d + 19) : 0;
    f.autoincStep = vfp ? d[23] : 0;
    if (f.name.empty()) throw Error(kNotATable, "a field descriptor has no name", fileName);
    if (!validFieldType(f.type))
      throw Error(kNotATable, "field " + f.name + " has an unknown type " + shownType(f.type), fileName);
    if (f.width == 0) throw Error(kNotATable, "field " + f.name + " has width 0", fileName);
    int fw = fixedWidth(f.type, vfp);
    if (fw && f.width != fw)
      throw Error(kNotATable, "field " + f.name + " has width " + std::to_string(f.width) + ", its type needs " +
                                  std::to_string(fw), fileName);
    f.offset = offset;
    offset += f.width;
    if (f.type == '0' || (f.system() && upper(f.name) == "_NULLFLAGS")) {
      f.type = '0';
      h.nullFlagsField = static_cast<int>(h.allFields.size());
    }
    h.allFields.push_back(f);
  }
  if (!terminated) throw Error(kNotATable, "field descriptors have no terminator", fileName);
  if (h.allFields.empty()) throw Error(kNotATable, "table has no fields", fileName);
  if (offset != h.recordLength)
    throw Error(kNotATable, "record length " + std::to_string(h.recordLength) + " does not match the fields (" +
                                std::to_string(offset) + ")", fileName);
  for (const auto& f : h.allFields)
    if (f.type != '0') h.fields.push_back(f);
  assignNullBits(h, fileName);
  // Keep the copies in `fields` in step with the bits just assigned.
  size_t k = 0;
  for (const auto& f : h.allFields)
    if (f.type != '0') h.fields[k++] = f;
  return h;
}

TableHeader buildHeader(uint8_t type, const std::vector<FieldSpec>& specs, uint8_t codepageMark) {
  if (!knownType(type) || type == kDbase3Memo)
    throw Error(kNotSupported, "cannot create tables of this header type");
  TableHeader h;
  h.type = type;
  h.codepageMark = codepageMark;
  bool vfp = h.isVfp();
  bool needNullFlags = false, hasMemo = false;
  uint32_t offset = 1;
  for (const auto& s : specs) {
    FieldDef f;
    f.name = upper(s.name);
    if (f.name.empty() || f.name.size() > 10) throw Error(kSyntaxError, "field name '" + s.name + "' must have 1 to 10 characters");
    for (char c : f.name)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
        throw Error(kSyntaxError, "field name '" + s.name + "' may hold only letters, digits and _");
    for (const auto& g : h.allFields)
      if (g.name == f.name) throw Error(kSyntaxError, "field " + f.name + " is named twice");
    f.type = static_cast<char>(s.type >= 'a' && s.type <= 'z' ? s.type - 32 : s.type);
    if (!validFieldType(f.type) || f.type == '0' || f.type == 'P')
      throw Error(kSyntaxError, "field " + f.name + ": unknown type " + shownType(s.type));
    bool vfpOnly = f.type == 'T' || f.type == 'I' || f.type == 'B' || f.type == 'Y' || f.type == 'V' ||
                   f.type == 'Q' || f.type == 'W';
    if (vfpOnly && !vfp) throw Error(kSyntaxError, std::string("field ") + f.name + ": type " + f.type + " needs a Visual FoxPro table");
    if ((f.type == 'V' || f.type == 'Q') && type != kVfpVarchar) h.type = type = kVfpVarchar;
    if (f.isMemo() && !vfp && type == kDbase3) h.type = type = kFoxPro2Memo;
    int fw = fixedWidth(f.type, vfp);
    int w = fw ? fw : s.width;
    if (!fw) {
      int maxw = (f.type == 'N' || f.type == 'F') ? 20 : 254;
      if (w < 1 || w > maxw)
        throw Error(kSyntaxError, "field " + f.name + ": width " + std::to_string(s.width) + " is out of range");
    }
    f.width = static_cast<uint8_t>(w);
    if (f.type == 'N' || f.type == 'F') {
      if (s.decimals < 0 || s.decimals > 18 || (s.decimals > 0 && s.decimals > w - 2))
        throw Error(kSyntaxError, "field " + f.name + ": " + std::to_string(s.decimals) + " decimals do not fit width " + std::to_string(w));
      f.decimals = static_cast<uint8_t>(s.decimals);
    } else if (f.type == 'B') {
      f.decimals = static_cast<uint8_t>(s.decimals);
    } else if (f.type == 'Y') {
      f.decimals = 4;  // currency always carries four decimals
    }
    if (s.nullable) {
      if (!vfp) throw Error(kSyntaxError, "field " + f.name + ": null values need a Visual FoxPro table");
      f.flags |= kFieldNullable;
      needNullFlags = true;
    }
    if (s.binary || f.type == 'Q' || f.type == 'W' || f.type == 'G') {
      if (vfp) f.flags |= kFieldBinary;
    }
    if (f.type == 'V' || f.type == 'Q') needNullFlags = true;
    if (f.isMemo()) hasMemo = true;
    f.offset = offset;
    offset += f.width;
    h.allFields.push_back(f);
  }
  if (h.allFields.empty()) throw Error(kSyntaxError, "a table needs at least one field");
  if (needNullFlags) {
    int bits = 0;
    for (const auto& f : h.allFields) bits += (f.nullable() ? 1 : 0) + ((f.type == 'V' || f.type == 'Q') ? 1 : 0);
    FieldDef nf;
    nf.name = "_NULLFLAGS";
    nf.type = '0';
    nf.width = static_cast<uint8_t>((bits + 7) / 8);
    nf.flags = kFieldSystem | kFieldBinary;
    nf.offset = offset;
    offset += nf.width;
    h.nullFlagsField = static_cast<int>(h.allFields.size());
    h.allFields.push_back(nf);
  }
  if (h.allFields.size() > 255) throw Error(kSyntaxError, "a table holds at most 255 fields");
  if (offset > 65500) throw Error(kSyntaxError, "record is too long");
  h.recordLength = static_cast<uint16_t>(offset);
  h.headerLength = static_cast<uint16_t>(32 + 32 * h.allFields.size() + 1 + (vfp ? 263 : 0));
  h.flags = (vfp && hasMemo) ? kHasMemo : 0;
  port::Date d = port::today();
  h.year = d.year;
  h.month = d.month;
  h.day = d.day;
  for (const auto& f : h.allFields)
    if (f.type != '0') h.fields.push_back(f);
  assignNullBits(h, {});
  size_t k = 0;
  for (const auto& f : h.allFields)
    if (f.type != '0') h.fields[k++] = f;
  return h;
}

void encodeHeaderPrefix(const TableHeader& h, uint8_t out[32]) {
  out[0] = h.type;
  out[1] = static_cast<uint8_t>(h.year - 1900);
  out[2] = static_cast<uint8_t>(h.month);
  out[3] = static_cast<uint8_t>(h.day);
  put32(out + 4, h.recordCount);
  put16(out + 8, h.headerLength);
  put16(out + 10, h.recordLength);
}

std::vector<uint8_t> serializeHeader(const TableHeader& h) {
  std::vector<uint8_t> out(h.headerLength, 0);
  encodeHeaderPrefix(h, out.data());
  out[28] = h.flags;
  out[29] = h.codepageMark;
  bool vfp = h.isVfp();
  size_t pos = 32;
  for (const auto& f : h.allFields) {
    uint8_t* d = out.data() + pos;
    std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
    d[11] = static_cast<uint8_t>(f.type);
    put32(d + 12, f.offset);
    d[16] = f.width;
    d[17] = f.decimals;
    if (vfp) {
      d[18] = f.flags;
      put32(d + 19, f.autoincNext);
      d[23] = f.autoincStep;
    }
    pos += 32;
  }
  out[pos] = 0x0D;
  return out;
}

}  // namespace xbase
