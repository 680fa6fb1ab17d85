// The record layouts of every table this program opens: the garden
// database's tables in the data folder and the installation's own tables in
// the program folder. A new installation gets them from here as real tables
// with their structural index tags.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/cdx.h"
#include "xbase/header.h"
#include "xbase/value.h"

namespace data {

// Where a table lives.
enum class FolderKind {
  Program,  // the installation's folder (opened by bare name)
  Data,     // the user's garden database (`fipath`)
};

struct TagSpec {
  std::string name;
  std::string expression;
  std::string forClause;  // empty: every record
  xbase::TagOptions options;
};

using Row = std::vector<std::pair<std::string, xbase::Value>>;

struct TableLayout {
  std::string name;  // file name without extension, spelt as the programs spell it
  FolderKind kind = FolderKind::Data;
  std::vector<xbase::FieldSpec> fields;
  std::vector<TagSpec> tags;
  std::vector<Row> seed;  // rows a newly created table starts with
  // Only a key number and a description are laid down: this program reads
  // no further fields, and the suite's programs that maintain the table
  // bring their own layout.
  bool keyAndDescriptionOnly = false;
};

// Every layout, program-folder tables first.
const std::vector<TableLayout>& tableLayouts();

// The layout of table `name` (any case); nullptr when unknown.
const TableLayout* findLayout(std::string_view name);

// True when `folder` holds the table's .dbf under any case of its name.
bool tableExists(const std::filesystem::path& folder, std::string_view name);

// Creates the table in `folder`: the .dbf, its memo file when it has memo
// fields, the structural .cdx with every tag, then the seed rows. Returns
// false, touching nothing, when the table exists already. Anything half made
// is removed again when creation fails (the error is passed on).
bool createTable(const std::filesystem::path& folder, const TableLayout& layout);

// Creates every table of `kind` missing from `folder` (made when missing).
// Existing tables are never touched. Returns the names created, in layout
// order.
std::vector<std::string> ensureTables(const std::filesystem::path& folder, FolderKind kind);

// Layout builders shared by the files that declare the layouts.
namespace layout {
xbase::FieldSpec C(std::string name, int width);
xbase::FieldSpec N(std::string name, int width, int decimals = 0);
xbase::FieldSpec L(std::string name);
xbase::FieldSpec D(std::string name);
xbase::FieldSpec T(std::string name);
xbase::FieldSpec M(std::string name);
xbase::FieldSpec Mbin(std::string name);  // memo of raw bytes (pictures)
TagSpec tag(std::string name, std::string expression);
TableLayout table(std::string name, FolderKind kind, std::vector<xbase::FieldSpec> fields,
                  std::vector<TagSpec> tags = {}, std::vector<Row> seed = {});
// A table of which only a key number and a description are known, with a tag
// on the number.
TableLayout keyAndDescription(std::string name, FolderKind kind, std::string keyField, std::string descField,
                              int descWidth = 60);

void addProgramLayouts(std::vector<TableLayout>& out);
void addClassificationLayouts(std::vector<TableLayout>& out);
void addGardenLayouts(std::vector<TableLayout>& out);
void addPhotoLayouts(std::vector<TableLayout>& out);
void addReferenceLayouts(std::vector<TableLayout>& out);
}  // namespace layout

}  // namespace data
