// Opening a .cdx, its tag directory, and navigation in a tag.
// FORMAT.md, "Compound structural index (`.cdx`)".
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

// A guess at the key type of a tag whose expression we cannot evaluate:
// a bare field name gives its field's type.
char guessKeyType(const Table& t, const std::string& expr, int keyLength) {
  int f = t.fieldIndex(trim(expr));
  if (f < 0 || keyLength != 8) return keyLength == 1 && f >= 0 && t.field(f).type == 'L' ? 'L' : 'C';
  switch (t.field(f).type) {
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y': return 'N';
    case 'D': return 'D';
    case 'T': return 'T';
    default: return 'C';
  }
}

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

}  // namespace

int RecordContext::fieldNumber(std::string_view name) const {
  for (const auto& [spelt, i] : known_)
    if (spelt == name) return i;
  int i = t_.fieldIndex(name);
  if (i >= 0 && known_.size() < 64) known_.emplace_back(name, i);
  return i;
}

int RecordContext::fieldSlot(std::string_view alias, std::string_view name) const {
  if (!alias.empty() && !iequals(alias, alias_))
    throw Error(kAliasNotFound, "alias " + std::string(alias) + " is not this table", t_.name());
  int i = fieldNumber(name);
  if (i < 0) throw Error(kFieldNotFound, "field " + std::string(name) + " does not exist", t_.name());
  return i;
}

bool RecordContext::storedNumberAt(int slot, std::string_view& text, int& decimals) const {
  const FieldDef& f = t_.field(slot);
  if ((f.type != 'N' && f.type != 'F') || (f.nullBit >= 0 && t_.isNull(*rec_, slot))) return false;
  text = t_.rawField(*rec_, slot);
  decimals = f.decimals;
  return true;
}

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

void encodeFileHeader(uint32_t root, uint8_t* out) {
  TagHeader h;
  h.root = root;
  h.keyLength = 10;
  h.options = kOptCompact | kOptCompound | kOptStructure;
  h.signature = 1;
  encodeTagHeader(h, out);
}

StructuralIndex::Impl::Impl(Table& t, File f, bool ro)
    : table(t),
      file(std::move(f)),
      store(file, !t.exclusive()),
      readOnly(ro),
      alias(lower(t.path().stem().string())),
      ctx(t, alias) {
  // Records the table gathered go out before any key that points at them.
  store.setBeforeWrite([this] { table.flushAppends(); });
}

StructuralIndex::StructuralIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // With the table ours alone nobody else reads the index meanwhile:
  // changes are gathered and written together.
  impl_->store.setWriteBack(impl_->table.exclusive() && !impl_->readOnly);
}

StructuralIndex::~StructuralIndex() {
  try {
    impl_->store.flush(Impl::kLockWaitMs);
    impl_->store.trimTail();
  } catch (const Error& e) {
    std::fprintf(stderr, "xbase: index changes could not be written to %s: %s\n", impl_->fileName().c_str(), e.what());
  }
}

void StructuralIndex::flush() { impl_->store.flush(Impl::kLockWaitMs); }

void StructuralIndex::deferWrites(bool on) {
  if (!on) impl_->store.flush(Impl::kLockWaitMs);
  impl_->store.setWriteBack(on && !impl_->readOnly);
}

std::unique_ptr<StructuralIndex> StructuralIndex::open(const std::filesystem::path& cdx, Table& table) {
  std::filesystem::path p = resolveCase(cdx);
  if (p.empty()) throw Error(kCdxNotFound, "structural index file is missing", cdx.string());
  bool ro = table.readOnly();
  port::Share share = table.exclusive() ? port::Share::Exclusive : port::Share::Shared;
  File f;
  if (!ro) {
    try {
      f = File::open(p, File::Mode::ReadWrite, share);
    } catch (const Error& e) {
      if (e.code() != kAccessDenied && e.code() != kReadOnlyMedia) throw;
      ro = true;
    }
  }
  if (ro) f = File::open(p, File::Mode::ReadOnly, share);
  if (!f.markOpen(table.exclusive())) throw Error(kFileInUse, "index file is in use by another user", p.string());
  auto impl = std::make_unique<Impl>(table, std::move(f), ro);
  impl->read([&] {});
  return std::unique_ptr<StructuralIndex>(new StructuralIndex(std::move(impl)));
}

std::unique_ptr<StructuralIndex> StructuralIndex::create(const std::filesystem::path& cdx, Table& table) {
  if (table.readOnly()) throw Error(kReadOnlyMedia, "table is open read-only", table.name());
  {
    // The table is ours alone (it is being made, or ours exclusively) or
    // the index is new; one another engine still holds open is left alone.
    File f = File::open(cdx, File::Mode::OpenOrCreate, port::Share::Exclusive,
                        table.temporary() ? port::Visibility::OwnerOnly : port::Visibility::Everyone);
    if (!f.markOpen(true)) throw Error(kFileInUse, "index file is in use by another user", cdx.string());
    f.truncate(0);
    uint8_t buf[kHeaderSize + kPageSize];
    encodeFileHeader(kHeaderSize, buf);
    Node root;
    root.offset = kHeaderSize;
    root.attr = kAttrRoot | kAttrLeaf;
    root.keyLength = 10;
    encodeNode(root, ' ', buf + kHeaderSize);
    f.writeAt(0, buf, sizeof buf);
  }
  table.setStructuralIndexFlag(true);
  return open(cdx, table);
}

// ---- the tag directory -------------------------------------------------

void StructuralIndex::Impl::syncDirectory() {
  if (!store.takeChanged()) return;
  try {
    loadDirectory();
  } catch (...) {
    store.invalidate();  // read it again next time
    throw;
  }
}

std::string StructuralIndex::Impl::directoryKey(const std::string& name) const {
  std::string k = name;
  k.resize(static_cast<size_t>(dirKeyLength), ' ');
  return k;
}

void StructuralIndex::Impl::loadDirectory() {
  uint8_t h[kHeaderSize];
  store.readRaw(0, h, kHeaderSize);
  TagHeader fh;
  try {
    fh = parseTagHeader(h);
  } catch (const CorruptPage& e) {
    corrupt("file header: " + e.what);
  }
  dirKeyLength = fh.keyLength;
  uint32_t dirRoot = store.directoryRoot();
  Tree dir(store, dirRoot, dirKeyLength, ' ');
  struct Found {
    std::string name;
    uint32_t header;
  };
  std::vector<Found> found;
  Cursor c;
  for (bool ok = dir.first(c); ok; ok = dir.next(c)) {
    const uint8_t* k = dir.key(c);
    std::string name(reinterpret_cast<const char*>(k), static_cast<size_t>(dirKeyLength));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    found.push_back({upper(name), dir.recno(c)});
    if (found.size() > 100000) corrupt("the tag directory does not end");
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.header < b.header; });
  std::vector<CdxTag> fresh;
  for (const Found& f : found) {
    if (std::any_of(fresh.begin(), fresh.end(), [&](const CdxTag& t) { return t.info.name == f.name; })) continue;
    if (!store.validPageOffset(f.header)) corrupt("tag " + f.name + " has its header at " + std::to_string(f.header));
    uint8_t th[kHeaderSize];
    store.readRaw(f.header, th, kHeaderSize);
    TagHeader hdr;
    try {
      hdr = parseTagHeader(th);
    } catch (const CorruptPage& e) {
      corrupt("tag " + f.name + ": " + e.what);
    }
    CdxTag t;
    t.info.name = f.name;
    t.header = f.header;
    t.root = hdr.root;
    prepareTag(t, hdr);
    fresh.push_back(std::move(t));
  }
  // Tags keep their numbers (and their TagInfo addresses) across reloads;
  // ones another program removed stay as gone, new ones come after.
  for (CdxTag& old : tags) {
    auto it = std::find_if(fresh.begin(), fresh.end(), [&](const CdxTag& t) { return t.info.name == old.info.name; });
    if (it == fresh.end()) {
      old.gone = true;
    } else {
      old = std::move(*it);
      fresh.erase(it);
    }
  }
  for (CdxTag& t : fresh) tags.push_back(std::move(t));
}

void StructuralIndex::Impl::prepareTag(CdxTag& t, const TagHeader& h) {
  TagInfo& info = t.info;
  t.options = h.options;
  info.expression = h.keyExpr;
  info.forClause = h.forExpr;
  info.options.candidate = h.options & kOptCandidate;
  info.options.unique = (h.options & kOptUnique) && !info.options.candidate;
  info.options.descending = h.descending;
  info.keyLength = h.keyLength;
  info.collation = h.collation.empty() ? "MACHINE" : h.collation;
  info.writable = true;
  info.whyReadOnly.clear();
  t.hasFilter = !trim(h.forExpr).empty();
  t.evaluable = false;
  auto refuse = [&](int code, const std::string& why) {
    if (!info.writable) return;
    info.writable = false;
    t.whyCode = code;
    info.whyReadOnly = "tag " + info.name + ": " + why;
  };
  char type = 0;
  bool inFor = false;  // which expression failed
  try {
    t.key = Expression::parse(h.keyExpr);
    if (t.hasFilter) {
      inFor = true;
      t.filter = Expression::parse(h.forExpr);
      inFor = false;
    }
    std::string blank = table.blankRecord();
    RecordContext c(table, alias);
    c.set(0, blank);
    Value v = t.key.evaluate(c);
    type = keyTypeOf(v);
    if (t.hasFilter) {
      inFor = true;
      t.filter.test(c);
      inFor = false;
    }
    if (type == 0) {
      refuse(kDataTypeMismatch, "key expression \"" + h.keyExpr + "\" gives a null value");
    } else {
      int len = type == 'C' ? static_cast<int>(v.str().size()) : fixedKeyLength(type);
      if (len != h.keyLength) {
        refuse(kIndexMismatch, "key expression \"" + h.keyExpr + "\" gives " + std::to_string(len) +
                                   "-byte keys but the tag holds " + std::to_string(h.keyLength) + "-byte keys");
        type = 0;
      } else {
        t.evaluable = true;
        planKey(t);
      }
    }
  } catch (const Error& e) {
    refuse(e.code(), std::string(inFor ? "FOR expression \"" + h.forExpr : "key expression \"" + h.keyExpr) +
                         "\" cannot be evaluated (" + e.detail() + ")");
    type = 0;
  }
  info.keyType = type ? type : guessKeyType(table, h.keyExpr, h.keyLength);
  t.pad = padByte(info.keyType);
  if (info.collation != "MACHINE")
    refuse(kNotSupported, "collation " + info.collation + " is not supported (only MACHINE)");
}

CdxTag& StructuralIndex::Impl::tagAt(int tag) {
  return const_cast<CdxTag&>(static_cast<const Impl*>(this)->tagAt(tag));
}

const CdxTag& StructuralIndex::Impl::tagAt(int tag) const {
  if (tag < 0 || static_cast<size_t>(tag) >= tags.size())
    throw Error(kNotOrdered, "there is no tag number " + std::to_string(tag + 1), fileName());
  const CdxTag& t = tags[static_cast<size_t>(tag)];
  if (t.gone) throw Error(kIndexMismatch, "tag " + t.info.name + " no longer exists in the index file", fileName());
  return t;
}

void StructuralIndex::Impl::saveRoot(CdxTag& t, Tree& tree) {
  if (!tree.rootChanged()) return;
  uint8_t b[4];
  putLe32(b, t.root);
  store.writeRaw(t.header + kHdrRoot, b, 4, false);
}

// ---- keys --------------------------------------------------------------

void StructuralIndex::Impl::requireKeys(const CdxTag& t) const {
  if (!t.evaluable) throw Error(t.whyCode ? t.whyCode : kNotSupported, t.info.whyReadOnly, fileName());
}

void StructuralIndex::Impl::requireWritable(const CdxTag& t) const {
  if (!t.info.writable)
    throw Error(t.whyCode ? t.whyCode : kNotSupported,
                t.info.whyReadOnly + "; the table cannot be changed while this index cannot be kept current",
                fileName());
}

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
      pos += bytes.size();
      continue;
    }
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

bool StructuralIndex::Impl::computeKey(const CdxTag& t, RecordContext& c, uint32_t recno, const std::string& rec,
                                       std::string& key) const {
  requireKeys(t);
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

// ---- navigation --------------------------------------------------------

bool StructuralIndex::Impl::skipPastTable(Tree& tree, Cursor& c, bool ok, bool forward) {
  while (ok) {
    uint32_t r = tree.recno(c);
    // The count only grows while the table is shared; look again only
    // when the entry lies beyond what we know.
    if (r <= table.knownRecordCount() || r <= table.recordCount()) return true;
    ok = forward ? tree.next(c) : tree.prev(c);
  }
  return false;
}

IndexPosition StructuralIndex::Impl::position(CdxTag& t, Tree& tree, const Cursor& c, bool ok) {
  IndexPosition p;
  if (!ok) return p;
  p.key.assign(reinterpret_cast<const char*>(tree.key(c)), static_cast<size_t>(t.info.keyLength));
  p.recno = tree.recno(c);
  p.valid = true;
  t.hint = c;
  t.hintGeneration = store.generation();
  t.hintKey = p.key;
  t.hintRecno = p.recno;
  return p;
}

namespace {

// First entry after (key, recno), or last before it.
bool entryAfter(Tree& tree, Cursor& c, const uint8_t* key, uint32_t recno) {
  if (recno == UINT32_MAX) return tree.seekPrefix(c, key, tree.keyLength(), true);
  return tree.lowerBound(c, key, recno + 1);
}

bool entryBefore(Tree& tree, Cursor& c, const uint8_t* key, uint32_t recno) {
  if (tree.lowerBound(c, key, recno)) return tree.prev(c);
  return tree.last(c);
}

// Whether the entry at `c` lies beyond (key, recno) in that direction.
bool beyond(Tree& tree, const Cursor& c, const uint8_t* key, uint32_t recno, bool forward) {
  int cmp = std::memcmp(tree.key(c), key, static_cast<size_t>(tree.keyLength()));
  if (cmp == 0) cmp = tree.recno(c) < recno ? -1 : (tree.recno(c) > recno ? 1 : 0);
  return forward ? cmp > 0 : cmp < 0;
}

}  // namespace

bool StructuralIndex::Impl::step(int tag, IndexPosition& pos, bool forward) {
  if (!pos.valid) return false;
  return read([&] {
    CdxTag& t = tagAt(tag);
    Tree tree(store, t.root, t.info.keyLength, t.pad);
    bool storageForward = forward != t.info.options.descending;
    Cursor c;
    bool ok;
    if (t.hintGeneration == store.generation() && t.hintRecno == pos.recno && t.hintKey == pos.key) {
      // The cursor's own move makes sure it gets past where it was.
      c = t.hint;
      ok = storageForward ? tree.next(c) : tree.prev(c);
    } else {
      std::string k = pos.key;
      k.resize(static_cast<size_t>(t.info.keyLength), static_cast<char>(t.pad));
      const auto* kp = reinterpret_cast<const uint8_t*>(k.data());
      ok = storageForward ? entryAfter(tree, c, kp, pos.recno) : entryBefore(tree, c, kp, pos.recno);
      // A step that does not get past where it started would have a scan
      // go round for ever: the tree's keys are out of order.
      if (ok && !beyond(tree, c, kp, pos.recno, storageForward))
        corrupt("tag " + t.info.name + ": its keys go backwards after record " + std::to_string(pos.recno));
    }
    ok = skipPastTable(tree, c, ok, storageForward);
    pos = position(t, tree, c, ok);
    return pos.valid;
  });
}

int StructuralIndex::tagCount() const {
  impl_->read([] {});  // tags another program added or removed
  return static_cast<int>(impl_->tags.size());
}

const TagInfo& StructuralIndex::tagInfo(int tag) const {
  if (tag < 0 || static_cast<size_t>(tag) >= impl_->tags.size())
    throw Error(kNotOrdered, "there is no tag number " + std::to_string(tag + 1), impl_->fileName());
  return impl_->tags[static_cast<size_t>(tag)].info;
}

int StructuralIndex::findTag(std::string_view name) const {
  impl_->read([] {});
  for (size_t i = 0; i < impl_->tags.size(); ++i)
    if (!impl_->tags[i].gone && iequals(impl_->tags[i].info.name, trim(name))) return static_cast<int>(i);
  return -1;
}

IndexPosition StructuralIndex::first(int tag) {
  return impl_->read([&] {
    CdxTag& t = impl_->tagAt(tag);
    Tree tree(impl_->store, t.root, t.info.keyLength, t.pad);
    Cursor c;
    bool ok = t.info.options.descending ? tree.last(c) : tree.first(c);
    ok = impl_->skipPastTable(tree, c, ok, !t.info.options.descending);
    return impl_->position(t, tree, c, ok);
  });
}

IndexPosition StructuralIndex::last(int tag) {
  return impl_->read([&] {
    CdxTag& t = impl_->tagAt(tag);
    Tree tree(impl_->store, t.root, t.info.keyLength, t.pad);
    Cursor c;
    bool ok = t.info.options.descending ? tree.first(c) : tree.last(c);
    ok = impl_->skipPastTable(tree, c, ok, t.info.options.descending);
    return impl_->position(t, tree, c, ok);
  });
}

IndexPosition StructuralIndex::next(int tag, const IndexPosition& from) {
  IndexPosition p = from;
  impl_->step(tag, p, true);
  return p;
}

IndexPosition StructuralIndex::prev(int tag, const IndexPosition& from) {
  IndexPosition p = from;
  impl_->step(tag, p, false);
  return p;
}

bool StructuralIndex::moveNext(int tag, IndexPosition& pos) { return impl_->step(tag, pos, true); }
bool StructuralIndex::movePrev(int tag, IndexPosition& pos) { return impl_->step(tag, pos, false); }

IndexPosition StructuralIndex::seek(int tag, std::string_view key) {
  return impl_->read([&] {
    CdxTag& t = impl_->tagAt(tag);
    Tree tree(impl_->store, t.root, t.info.keyLength, t.pad);
    Cursor c;
    int len = static_cast<int>(std::min(key.size(), static_cast<size_t>(t.info.keyLength)));
    const auto* kp = reinterpret_cast<const uint8_t*>(key.data());
    bool ok;
    if (!t.info.options.descending) {
      ok = tree.seekPrefix(c, kp, len, false);
    } else {
      // Walking down from the highest key: the first entry whose leading
      // part is at or below the wanted key.
      ok = tree.seekPrefix(c, kp, len, true) ? tree.prev(c) : tree.last(c);
    }
    ok = impl_->skipPastTable(tree, c, ok, !t.info.options.descending);
    return impl_->position(t, tree, c, ok);
  });
}

IndexPosition StructuralIndex::positionOf(int tag, uint32_t recno, const std::string& rec) {
  IndexPosition p;
  bool included = false;
  p.key = keyFor(tag, recno, rec, &included);
  p.recno = recno;
  p.valid = included;
  if (!included) p.key.clear();
  return p;
}

uint32_t StructuralIndex::keyCount(int tag) {
  return impl_->read([&] {
    CdxTag& t = impl_->tagAt(tag);
    Tree tree(impl_->store, t.root, t.info.keyLength, t.pad);
    return tree.count();
  });
}

std::vector<uint32_t> StructuralIndex::recordsInOrder(int tag) {
  return impl_->read([&] {
    CdxTag& t = impl_->tagAt(tag);
    Tree tree(impl_->store, t.root, t.info.keyLength, t.pad);
    const bool forward = !t.info.options.descending;
    std::vector<uint32_t> out;
    Cursor c;
    // A leaf at a time; the moves between leaves check the tree as a walk
    // through it does.
    for (bool ok = forward ? tree.first(c) : tree.last(c); ok; ok = forward ? tree.next(c) : tree.prev(c)) {
      size_t from = out.size();
      tree.takeLeaf(c, forward, out);
      // Entries for records past the table's count are passed over.
      auto beyond = [&](uint32_t r) { return r > impl_->table.knownRecordCount() && r > impl_->table.recordCount(); };
      out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), beyond), out.end());
    }
    return out;
  });
}

std::string StructuralIndex::keyFor(int tag, uint32_t recno, const std::string& rec, bool* included) const {
  const CdxTag& t = impl_->tagAt(tag);
  RecordContext c(impl_->table, impl_->alias);
  std::string key;
  bool in = impl_->computeKey(t, c, recno, rec, key);
  if (included) *included = in;
  return key;
}

std::string StructuralIndex::seekKey(int tag, const Value& v) const {
  const CdxTag& t = impl_->tagAt(tag);
  char type = t.info.keyType;
  std::string out;
  if (type == 'C' && v.isText()) {
    out = impl_->table.codepage().fromUtf8(v.str());
  } else if (type == 'C' && v.isBinary()) {
    out = v.str();
  } else if (!encodeKey(v, type, fixedKeyLength(type), out)) {
    throw Error(kDataTypeMismatch,
                "tag " + t.info.name + " has " + keyTypeName(type) + " keys; a " + typeName(v.type()) +
                    " value cannot be sought in it",
                impl_->fileName());
  }
  if (out.size() > static_cast<size_t>(t.info.keyLength)) out.resize(static_cast<size_t>(t.info.keyLength));
  return out;
}

// ---- maintenance entry points (cdx_maint.cpp) --------------------------

void StructuralIndex::createTag(const std::string& name, const std::string& expression, const std::string& forClause,
                                TagOptions options) {
  impl_->createTag(name, expression, forClause, options);
}

void StructuralIndex::deleteTag(std::string_view name) { impl_->deleteTag(name); }
void StructuralIndex::reindex() { impl_->reindex(); }
void StructuralIndex::deleteAllTags() { impl_->deleteAllTags(); }
bool StructuralIndex::check(std::vector<std::string>& report) { return impl_->check(report); }

void StructuralIndex::checkWritable(const Table&) {
  if (impl_->readOnly) throw Error(kReadOnlyMedia, "index file is open read-only", impl_->fileName());
  if (impl_->tagless()) return;
  impl_->read([&] {
    // Every tag that cannot be kept current is named.
    std::string why;
    int code = 0;
    for (const CdxTag& t : impl_->tags) {
      if (t.gone || t.info.writable) continue;
      why += (why.empty() ? "" : "; ") + t.info.whyReadOnly;
      if (!code) code = t.whyCode ? t.whyCode : kNotSupported;
    }
    if (code)
      throw Error(code, why + "; the table cannot be changed while its index cannot be kept current",
                  impl_->fileName());
  });
}

void StructuralIndex::recordAppended(const Table&, uint32_t recno, const std::string& rec,
                                     const std::function<void()>& write) {
  if (impl_->tagless()) return write();
  impl_->appended(recno, rec, write);
}

void StructuralIndex::recordChanged(const Table&, uint32_t recno, const std::string& oldRec,
                                    const std::string& newRec, const std::function<void()>& write) {
  if (impl_->tagless()) return write();
  impl_->changed(recno, oldRec, newRec, write);
}

void StructuralIndex::recordsAdopted(const Table&, uint32_t first, uint32_t last) {
  if (impl_->tagless()) return;
  impl_->adopted(first, last);
}

}  // namespace xbase
