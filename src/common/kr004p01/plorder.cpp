#include "common/kr004p01/plorder.h"

#include <algorithm>
#include <cstring>

#include "data/divisionlist/worktable.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

namespace kr004p01 {

namespace {

uint8_t plantsCodepage(xbase::DataSession& data) {
  xbase::WorkArea* plants = data.find("plants");
  return plants ? plants->table().codepage().mark() : 0x03;
}

}  // namespace

const std::vector<xbase::FieldSpec>& plorderListFields() {
  static const std::vector<xbase::FieldSpec> f = {
      {"plname", 'C', 120},    {"plantno", 'N', 6},    {"plixname", 'C', 120},   {"abrcollect", 'C', 20},
      {"plgroup", 'C', 9},     {"colour", 'C', 35},    {"lhaslpics", 'L', 1},    {"lhaswpics", 'L', 1},
      {"recnum", 'N', 6},      {"qty", 'N', 6},        {"calcedcost", 'N', 10, 2}, {"calcedsell", 'N', 10, 2},
      {"calcedsmns", 'N', 4}};
  return f;
}

const std::vector<xbase::FieldSpec>& plorderMemoFields() {
  static const std::vector<xbase::FieldSpec> f = {
      {"plname", 'M', 4},  {"plantno", 'N', 6},  {"plixname", 'C', 120}, {"abrcollect", 'C', 20},
      {"plgroup", 'C', 9}, {"haspics", 'C', 12}, {"colour", 'C', 35},    {"qty", 'N', 6}};
  return f;
}

const std::vector<xbase::FieldSpec>& plorderAreaFields() {
  static const std::vector<xbase::FieldSpec> f = {{"plname", 'C', 120},   {"plantno", 'N', 6},
                                                  {"plixname", 'C', 120}, {"abrcollect", 'C', 20},
                                                  {"plgroup", 'C', 9},    {"havepic", 'C', 12},
                                                  {"colour", 'C', 35}};
  return f;
}

const std::vector<xbase::FieldSpec>& plorderSpecimenFields() {
  static const std::vector<xbase::FieldSpec> f = {
      {"plname", 'M', 4},      {"plantno", 'N', 6},    {"plixname", 'C', 120},   {"abrcollect", 'C', 20},
      {"sprecnum", 'N', 6},    {"colour", 'C', 35},    {"rectype", 'N', 1},      {"spelt", 'C', 24},
      {"gardref", 'C', 12},    {"batchref", 'C', 18},  {"specimende", 'C', 40},  {"smnsqty", 'N', 4},
      {"cvalue", 'C', 24}};
  return f;
}

xbase::WorkArea& makePlorder(xbase::DataSession& data, const std::vector<xbase::FieldSpec>& fields, const char* key,
                             bool withTag) {
  xbase::WorkArea& wa = data::recreateWorkingTable(data, "plorder", fields, plantsCodepage(data));
  if (withTag) {
    wa.index()->createTag("disporder", key, "", {});
    wa.setOrder("disporder");
  }
  return wa;
}

void indexPlorder(xbase::WorkArea& plorder, const char* key) {
  plorder.table().flushAppends();
  plorder.index()->createTag("disporder", key, "", {});
  plorder.setOrder("disporder");
  plorder.goTop();
}

std::vector<uint32_t> plorderRecords(xbase::WorkArea& plorder) {
  xbase::StructuralIndex& ix = *plorder.index();
  return ix.recordsInOrder(ix.findTag("disporder"));
}

xbase::WorkArea& mkPLORDERC(xbase::DataSession& data) {
  return makePlorder(data, plorderListFields(), kDispOrder, true);
}

xbase::WorkArea& mkPLORDER(xbase::DataSession& data) {
  return makePlorder(data, plorderMemoFields(), kDispOrder, true);
}

RowWriter::RowWriter(xbase::Table& table)
    : table_(table), blank_(table.blankRecord()), rec_(blank_), blankStart_(table.fields().size(), false) {
  for (size_t i = 0; i < table.fields().size(); ++i) {
    const xbase::FieldDef& f = table.fields()[i];
    blankStart_[i] = f.type == 'C' && f.nullBit < 0 && f.varBit < 0;
  }
}

void RowWriter::keep() {
  for (size_t i = 0; i < blankStart_.size(); ++i) {
    const xbase::FieldDef& f = table_.fields()[i];
    if (blankStart_[i] && rec_.compare(f.offset, f.width, std::string(f.width, ' ')) != 0) blankStart_[i] = false;
  }
  blank_ = rec_;
}

int RowWriter::field(std::string_view name) const {
  int f = table_.fieldIndex(name);
  if (f < 0) throw xbase::Error(xbase::kFieldNotFound, "field " + std::string(name) + " is not found", table_.name());
  return f;
}

size_t RowWriter::width(int field) const { return table_.field(field).width; }

RowWriter& RowWriter::text(int field, std::string_view bytes) {
  const xbase::FieldDef& f = table_.field(field);
  bytes = bytes.substr(0, std::min<size_t>(bytes.size(), f.width));
  if (blankStart_[static_cast<size_t>(field)]) {
    // Blank already: only the text goes in.
    std::memcpy(rec_.data() + f.offset, bytes.data(), bytes.size());
    return *this;
  }
  table_.setStoredText(rec_, field, bytes);
  return *this;
}

RowWriter& RowWriter::utf8(int field, std::string_view text) {
  if (table_.field(field).isMemo()) {
    table_.setValue(rec_, field, xbase::Value::text(std::string(text)));
    return *this;
  }
  return this->text(field, table_.codepage().fromUtf8(text));
}

RowWriter& RowWriter::number(int field, double v) {
  table_.setNumber(rec_, field, v);
  return *this;
}

RowWriter& RowWriter::logical(int field, bool v) {
  const xbase::FieldDef& f = table_.field(field);
  if (f.type == 'L' && f.nullBit < 0) {
    rec_[f.offset] = v ? 'T' : 'F';
    return *this;
  }
  table_.setValue(rec_, field, xbase::Value::logical(v));
  return *this;
}

uint32_t RowWriter::append() {
  uint32_t recno = table_.appendRecord(rec_);
  rec_ = blank_;
  return recno;
}

}  // namespace kr004p01
