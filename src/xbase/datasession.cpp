// The data session. FORMAT.md, "The engine's headers".
#include "xbase/datasession.h"

#include "port/system.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/strings.h"

namespace xbase {

namespace fs = std::filesystem;

DataSession::DataSession() = default;

DataSession::~DataSession() {
  // Cursor files live in the work folder, so the tables are closed before it is removed. The error
  // code overload keeps a failed removal from throwing out of the destructor.
  closeAll();
  if (!temp_.empty()) {
    std::error_code ec;
    fs::remove_all(temp_, ec);
  }
}

bool DataSession::textEquals(std::string_view left, std::string_view right) const {
  return xbase::textEquals(left, right, exact_);
}

bool DataSession::textEqualsExact(std::string_view left, std::string_view right) const {
  return xbase::textEquals(left, right, true);
}

// Aliases are stored and looked up in upper case, which makes them case-insensitive.
std::string DataSession::key(std::string_view alias) const { return upper(alias); }

// Assigning to the map would replace, and so destroy, an area already under this key; the callers
// rule that out with used() first.
WorkArea& DataSession::add(std::string alias, std::unique_ptr<Table> table, std::unique_ptr<StructuralIndex> index,
                           bool indexMissing) {
  std::string k = key(alias);
  auto area = std::make_unique<WorkArea>(*this, k, std::move(table), std::move(index));
  area->setIndexMissing(indexMissing);
  // Taken before the pointer moves into the map. The area itself stays in place on the heap, so
  // the reference holds until that alias is closed.
  WorkArea& ref = *area;
  areas_[k] = std::move(area);
  return ref;
}

WorkArea& DataSession::use(const fs::path& folder, std::string_view name, std::string_view alias, UseOptions opts) {
  fs::path p = findFile(folder, std::string(name), ".dbf");
  if (p.empty()) throw Error(kFileNotFound, "file does not exist", (folder / port::pathFromUtf8(std::string(name) + ".dbf")).string());
  return usePath(p, alias.empty() ? name : alias, opts);
}

WorkArea& DataSession::usePath(const fs::path& dbf, std::string_view alias, UseOptions opts) {
  std::string a = alias.empty() ? dbf.stem().string() : std::string(alias);
  // Checked before the table is opened, so a clash of names leaves the file untouched.
  if (used(a)) throw Error(kAliasInUse, "alias name " + upper(a) + " is already in use");
  auto table = Table::open(dbf, OpenOptions{opts.exclusive, opts.readOnly, opts.allowShortFile});
  std::unique_ptr<StructuralIndex> index;
  bool missing = false;
  if (table->hasStructuralIndexFlag()) {
    // The index is looked for beside the table under the table's own file name, not under the
    // alias.
    fs::path cdx = findFile(table->path().parent_path(), port::utf8(table->path().stem()), ".cdx");
    if (cdx.empty()) {
      if (!opts.allowMissingIndex)
        throw Error(kCdxNotFound, "structural CDX file not found", table->name());
      missing = true;
    } else {
      // The index is opened against the table object, which keeps its address when its unique_ptr
      // is moved into the work area.
      index = StructuralIndex::open(cdx, *table);
    }
  }
  return add(a, std::move(table), std::move(index), missing);
}

WorkArea& DataSession::createTable(const fs::path& dbf, const std::vector<FieldSpec>& fields, std::string_view alias,
                                   CreateOptions opts, bool withIndex) {
  std::string a = alias.empty() ? dbf.stem().string() : std::string(alias);
  // Checked before anything is created, so a refused alias leaves no new file behind.
  if (used(a)) throw Error(kAliasInUse, "alias name " + upper(a) + " is already in use");
  auto table = Table::create(dbf, fields, opts);
  std::unique_ptr<StructuralIndex> index;
  if (withIndex) {
    fs::path cdx = dbf;
    cdx.replace_extension(".cdx");
    index = StructuralIndex::create(cdx, *table);
  }
  return add(a, std::move(table), std::move(index), false);
}

const fs::path& DataSession::tempFolder() {
  if (temp_.empty()) {
    // Private to this user: the cursors may hold rows of the garden
    // database, and nobody else may plant files in it.
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    // Skipped when the temporary folder could not be found; the test below then reports either
    // failure.
    if (!ec) temp_ = port::makePrivateFolder(base, kWorkFolderPrefix + std::to_string(port::processId()) + "-", ec);
    if (ec)
      throw Error(codeFromErrno(ec, true),
                  "cannot make a folder for temporary tables", base.string());
  }
  return temp_;
}

WorkArea& DataSession::createCursor(std::string_view alias, const std::vector<FieldSpec>& fields) {
  // Unlike createTable, an alias in use is no error here: whatever is open under it is closed and
  // replaced.
  if (used(alias)) close(alias);
  // The number rises with each cursor, so a new one does not depend on an earlier cursor's file
  // being gone: c1.dbf, then c2.dbf.
  fs::path p = tempFolder() / ("c" + std::to_string(++cursorSeq_) + ".dbf");
  CreateOptions opts;
  opts.temporary = true;
  return createTable(p, fields, alias, opts, true);
}

bool DataSession::used(std::string_view alias) const { return areas_.count(key(alias)) > 0; }

// Gives nullptr for an alias that is not open, where area() throws.
WorkArea* DataSession::find(std::string_view alias) {
  auto it = areas_.find(key(alias));
  return it == areas_.end() ? nullptr : it->second.get();
}

WorkArea& DataSession::area(std::string_view alias) {
  WorkArea* a = find(alias);
  if (!a) throw Error(kAliasNotFound, "alias " + upper(alias) + " is not found");
  return *a;
}

std::vector<std::string> DataSession::aliases() const {
  std::vector<std::string> r;
  // The map is ordered by key, so the aliases come out sorted and in upper case.
  for (const auto& [k, v] : areas_) r.push_back(k);
  return r;
}

// Destroys the work area, so references to it end here; an alias that is not open is ignored.
void DataSession::close(std::string_view alias) { areas_.erase(key(alias)); }

void DataSession::closeAll() { areas_.clear(); }

}  // namespace xbase
