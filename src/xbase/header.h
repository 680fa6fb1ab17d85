// The table header and field descriptors of a .dbf file.
// FORMAT.md, "Header" and "`_NullFlags`".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

// Header type bytes.
enum TableType : uint8_t {
  kDbase3 = 0x03,        // dBase III / FoxBASE+ without memo
  kVfp = 0x30,           // Visual FoxPro
  kVfpAutoinc = 0x31,    // Visual FoxPro with an autoincrement field
  kVfpVarchar = 0x32,    // Visual FoxPro with varchar or varbinary fields
  kDbase3Memo = 0x83,    // dBase III with a DBT memo file
  kFoxPro2Memo = 0xF5,   // FoxPro 2.x with an FPT memo file
};

// Header flag bits (byte 28).
enum HeaderFlags : uint8_t { kHasStructuralIndex = 0x01, kHasMemo = 0x02, kIsDatabaseTable = 0x04 };

// Field descriptor flag bits.
enum FieldFlags : uint8_t { kFieldSystem = 0x01, kFieldNullable = 0x02, kFieldBinary = 0x04, kFieldAutoinc = 0x0C };

struct FieldDef {
  std::string name;   // as stored, upper case
  char type = 'C';
  uint32_t offset = 0;  // within the record, the deletion byte being offset 0
  uint8_t width = 0;
  uint8_t decimals = 0;
  uint8_t flags = 0;
  uint32_t autoincNext = 0;
  uint8_t autoincStep = 0;
  int nullBit = -1;     // bit in _NullFlags marking the value null
  int varBit = -1;      // bit in _NullFlags marking a shorter varchar value

  bool nullable() const { return flags & kFieldNullable; }
  bool binary() const { return flags & kFieldBinary; }
  bool system() const { return flags & kFieldSystem; }
  bool isMemo() const { return type == 'M' || type == 'G' || type == 'W'; }
};

// A field as a caller asks for it when creating a table.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int width = 0;     // 0: the type's natural width
  int decimals = 0;
  bool nullable = false;
  bool binary = false;
};

struct TableHeader {
  uint8_t type = kVfp;
  int year = 0, month = 0, day = 0;  // last update
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  uint8_t flags = 0;
  uint8_t codepageMark = 0;
  std::vector<FieldDef> fields;  // visible fields, _NullFlags excluded
  int nullFlagsField = -1;       // index into allFields of _NullFlags
  std::vector<FieldDef> allFields;  // as stored, _NullFlags included

  bool isVfp() const { return type == kVfp || type == kVfpAutoinc || type == kVfpVarchar; }
  bool memoPointersBinary() const { return isVfp(); }
  const FieldDef* nullFlags() const { return nullFlagsField >= 0 ? &allFields[nullFlagsField] : nullptr; }
};

// Parses the header bytes of a table. `fileSize` bounds every offset; throws
// xbase::Error (15 not a table) naming `fileName` on malformed input.
TableHeader parseHeader(const uint8_t* data, size_t len, uint64_t fileSize, const std::string& fileName);

// How many header bytes parseHeader() needs: 32, then the full header length.
size_t headerLengthOf(const uint8_t* first32);

// Builds the header (descriptors, terminator and, for Visual FoxPro types,
// the 263-byte database container area) for a new table.
TableHeader buildHeader(uint8_t type, const std::vector<FieldSpec>& specs, uint8_t codepageMark);
std::vector<uint8_t> serializeHeader(const TableHeader& h);

// The record count, date and type bytes at the start of the header.
void encodeHeaderPrefix(const TableHeader& h, uint8_t out[32]);

}  // namespace xbase
