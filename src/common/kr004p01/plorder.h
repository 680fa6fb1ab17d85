// The plant order work table `plorder`, in which plant lists are put into
// botanical order: tag `disporder` on plixname + abrcollect + colour (+
// spelt in the specimen list). It is made afresh in the data session's own
// work folder (so two programs never share a copy), in the codepage of
// `plants`, and read in `disporder` order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "xbase/header.h"

namespace xbase {
class DataSession;
class Table;
class WorkArea;
}  // namespace xbase

namespace kr004p01 {

// The layouts: the plant list's (plname text 120 ... calcedsmns), the
// memo-named one of mkPLORDER, the area list's (with `havepic`) and the
// specimen list's (with `spelt` in its key).
const std::vector<xbase::FieldSpec>& plorderListFields();
const std::vector<xbase::FieldSpec>& plorderMemoFields();
const std::vector<xbase::FieldSpec>& plorderAreaFields();
const std::vector<xbase::FieldSpec>& plorderSpecimenFields();

inline constexpr const char* kDispOrder = "plixname + abrcollect + colour";
// The plant number keeps each plant's rows together when two plants have
// the same name, collector and colour.
inline constexpr const char* kDispOrderSpecimens = "plixname + abrcollect + colour + STR(plantno, 6) + spelt";

// `plorder` made anew with `fields`, empty, open under its name. With
// `withTag` its tag `disporder` (on `key`) is there and set; without it the
// caller fills the table first and then calls indexPlorder().
xbase::WorkArea& makePlorder(xbase::DataSession& data, const std::vector<xbase::FieldSpec>& fields,
                             const char* key, bool withTag);
// Writes the rows gathered so far and builds and sets `disporder`.
void indexPlorder(xbase::WorkArea& plorder, const char* key);
// The record numbers of `plorder` in `disporder` order.
std::vector<uint32_t> plorderRecords(xbase::WorkArea& plorder);

// The two the suite's programs call: each replaces `plorder` and leaves it
// with its tag set.
xbase::WorkArea& mkPLORDERC(xbase::DataSession& data);
xbase::WorkArea& mkPLORDER(xbase::DataSession& data);

// Builds one record of a work table at a time; texts are stored bytes and
// are cut to their field's width. The rows are the table's alone, so they
// are gathered and written together.
class RowWriter {
 public:
  explicit RowWriter(xbase::Table& table);
  int field(std::string_view name) const;
  size_t width(int field) const;
  RowWriter& text(int field, std::string_view bytes);
  RowWriter& utf8(int field, std::string_view text);  // memo and text fields alike
  RowWriter& number(int field, double v);
  RowWriter& logical(int field, bool v);
  // The record as it stands becomes the start of every later one (for the
  // fields each row gives the same value).
  void keep();
  // Appends the record and starts the next one from the kept start.
  uint32_t append();

 private:
  xbase::Table& table_;
  std::string blank_;
  std::string rec_;
  // Fixed text fields that start blank in every record: written without
  // padding them again.
  std::vector<bool> blankStart_;
};

}  // namespace kr004p01
