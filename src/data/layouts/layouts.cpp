/*
 * Gathers the layouts declared by the other layout functions into one list and turns them into
 * table files on disk. The short builders make field, tag and table descriptions; tableLayouts
 * collects these once, and the lookups and ensureTables read that shared list. ensureTables picks
 * the layouts of one folder kind and hands each to createTable, which claims the file name, then
 * builds fields, tags and seed rows in that order, and deletes its own files if a step fails.
 */
#include "data/layouts/layouts.h"

#include "port/file.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/strings.h"

namespace data {

namespace fs = std::filesystem;

namespace layout {

xbase::FieldSpec C(std::string name, int width) { return {std::move(name), 'C', width, 0, false, false}; }
// `width` is the whole printed width, with any sign and decimal point inside it.
xbase::FieldSpec N(std::string name, int width, int decimals) {
  return {std::move(name), 'N', width, decimals, false, false};
}
xbase::FieldSpec L(std::string name) { return {std::move(name), 'L', 1, 0, false, false}; }
xbase::FieldSpec D(std::string name) { return {std::move(name), 'D', 8, 0, false, false}; }
xbase::FieldSpec T(std::string name) { return {std::move(name), 'T', 8, 0, false, false}; }
// The 4 bytes in the record only point to the text, which is kept in the .fpt file.
xbase::FieldSpec M(std::string name) { return {std::move(name), 'M', 4, 0, false, false}; }
xbase::FieldSpec Mbin(std::string name) { return {std::move(name), 'M', 4, 0, false, true}; }

// The empty condition and default options make a tag that covers every record.
TagSpec tag(std::string name, std::string expression) { return {std::move(name), std::move(expression), {}, {}}; }

TableLayout table(std::string name, FolderKind kind, std::vector<xbase::FieldSpec> fields, std::vector<TagSpec> tags,
                  std::vector<Row> seed) {
  TableLayout t;
  t.name = std::move(name);
  t.kind = kind;
  t.fields = std::move(fields);
  t.tags = std::move(tags);
  t.seed = std::move(seed);
  return t;
}

// `keyField` names the field, the tag and the tag's expression, so it is copied each time and must
// not be moved from.
TableLayout keyAndDescription(std::string name, FolderKind kind, std::string keyField, std::string descField,
                              int descWidth) {
  TableLayout t;
  t.name = std::move(name);
  t.kind = kind;
  t.fields = {N(keyField, 6), C(std::move(descField), descWidth)};
  t.tags = {tag(keyField, keyField)};
  t.keyAndDescriptionOnly = true;
  return t;
}

}  // namespace layout

// Built on the first call and never changed afterwards, so pointers from findLayout stay valid
// until the program ends.
const std::vector<TableLayout>& tableLayouts() {
  static const std::vector<TableLayout> all = [] {
    std::vector<TableLayout> v;
    layout::addProgramLayouts(v);
    layout::addClassificationLayouts(v);
    layout::addGardenLayouts(v);
    layout::addPhotoLayouts(v);
    layout::addReferenceLayouts(v);
    return v;
  }();
  return all;
}

const TableLayout* findLayout(std::string_view name) {
  for (const TableLayout& t : tableLayouts())
    if (xbase::iequals(t.name, name)) return &t;
  return nullptr;
}

bool tableExists(const fs::path& folder, std::string_view name) {
  return !xbase::findFile(folder, std::string(name), ".dbf").empty();
}

namespace {

// Errors go into `ec` and are dropped: a missing .fpt or .cdx is normal, and a throw here would
// hide the error that led to the clean-up.
void removeTableFiles(const fs::path& dbf) {
  std::error_code ec;
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    fs::path p = dbf;
    p.replace_extension(ext);
    fs::remove(p, ec);
  }
}

}  // namespace

bool createTable(const fs::path& folder, const TableLayout& layout) {
  if (tableExists(folder, layout.name)) return false;
  fs::path dbf = folder / (layout.name + ".dbf");
  // Claim the name first, so that a table another program creates at the
  // same moment is never replaced by ours.
  std::error_code ec;
  port::File::open(dbf, port::Access::ReadWrite, port::Disposition::CreateNew, ec);
  if (ec == std::errc::file_exists) return false;
  if (ec) xbase::throwErrno(ec, "cannot create the table", dbf.string(), true);
  // Only from here on is the file known to be ours, so the clean-up must not cover the steps
  // above. The session is declared inside the block, so it is destroyed before the handler deletes
  // the files.
  try {
    xbase::DataSession session;
    // The last argument asks for an index only when there are tags; index() is used only in the
    // tag loop, so a table without tags never reaches it.
    xbase::WorkArea& wa = session.createTable(dbf, layout.fields, "newtable", {}, !layout.tags.empty());
    for (const TagSpec& t : layout.tags) wa.index()->createTag(t.name, t.expression, t.forClause, t.options);
    for (const Row& row : layout.seed) wa.append(row);
  } catch (...) {
    removeTableFiles(dbf);
    throw;
  }
  return true;
}

// If one table fails the error leaves at once and the tables already made stay; a later call skips
// them and goes on with the rest.
std::vector<std::string> ensureTables(const fs::path& folder, FolderKind kind) {
  fs::create_directories(folder);
  std::vector<std::string> made;
  for (const TableLayout& t : tableLayouts()) {
    if (t.kind != kind) continue;
    if (createTable(folder, t)) made.push_back(t.name);
  }
  return made;
}

}  // namespace data
