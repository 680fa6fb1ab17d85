// Tags built, replaced and removed, and the whole index rebuilt.
// FORMAT.md, "Building a tag", "Locks" and "Write order".
#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

#include "xbase/cdx_impl.h"
#include "xbase/cdx_key.h"
#include "xbase/cdx_sort.h"
#include "xbase/strings.h"

namespace xbase {

using namespace cdx;

// Builds tags from the table's records and puts them into the index, one at a time or as a rewrite
// of the whole file. A build has two phases: collectEntries gathers and sorts the keys in memory,
// then Tree::build lays them out as pages inside restructure and write, after which the directory
// is pointed at the new tag header. requireExclusive comes before either phase, and
// withoutAppenders spans both, so the record count cannot grow in between. The tags vector and
// dirKeyLength mirror what the file holds and are updated along with it.
void StructuralIndex::Impl::requireExclusive() const {
  if (!table.exclusive() && !table.fileLockedByUs())
    throw Error(kFileInUse, "the table must be open exclusively (or locked) to change its index tags", table.name());
  if (readOnly) throw Error(kReadOnlyMedia, "index file is open read-only", fileName());
}

// The header lock is given back on both ways out, and an exception from f still reaches the
// caller. A table opened exclusively needs no lock, so f runs directly.
template <class F>
void StructuralIndex::Impl::withoutAppenders(F&& f) {
  requireExclusive();
  if (table.exclusive()) return f();
  if (!table.lockHeader(kLockWaitMs))
    throw Error(kFileLocked, "table header is locked by another user; its tags cannot be built now", table.name());
  try {
    f();
  } catch (...) {
    table.unlockHeader();
    throw;
  }
  table.unlockHeader();
}

// Keys are packed end to end, so key i starts at byte i * kl and belongs to recnos[i]; order lists
// those indexes in key sequence. With kl 10 and order {2, 0, 1}, the first entry is the key at
// byte 20 with recnos[2].
StructuralIndex::Impl::Entries StructuralIndex::Impl::collectEntries(const CdxTag& t) {
  const size_t kl = static_cast<size_t>(t.info.keyLength);
  uint32_t n = table.recordCount();
  std::vector<uint8_t> keys;
  std::vector<uint32_t> recnos;
  if (!t.hasFilter) {  // every record gets a key
    keys.reserve(static_cast<size_t>(n) * kl);
    recnos.reserve(n);
  }
  std::string rec, key;
  RecordContext c(table, alias);
  // Filtered tags take the computeKey route, whose result can leave a record out.
  const bool copied = !t.copyPlan.empty() && !t.hasFilter;
  for (uint32_t r = 1; r <= n; ++r) {
    if (copied) {
      // Keys made of stored bytes come from the mapped record itself.
      std::string_view mapped = table.mappedRecord(r);
      size_t at = keys.size();
      // The room is made before the pointer is taken, because growing the vector may move its
      // storage.
      keys.resize(at + kl);
      if (!mapped.empty() && copyKey(t, mapped, reinterpret_cast<char*>(keys.data() + at))) {
        recnos.push_back(r);
        continue;
      }
      // The unused room is taken back before falling through to computeKey; otherwise keys and
      // recnos would no longer match index for index.
      keys.resize(at);
    }
    table.readRecord(r, rec);
    if (!computeKey(t, c, r, rec, key)) continue;
    keys.insert(keys.end(), key.begin(), key.end());
    recnos.push_back(r);
  }
  Entries out;
  // The duplicate pass below compares neighbours only, so it depends on equal keys being adjacent,
  // with the earliest record in front.
  out.order = sortedOrder(keys, kl);
  if (uniqueKeys(t)) {
    // The first record of each key stays.
    size_t kept = 0;
    // Compacts order in place; kept never passes j, so no unread slot is overwritten. For keys A,
    // A, B with order {0, 1, 2}, j = 1 is skipped and j = 2 moves to slot 1, leaving {0, 2}.
    // Dropped keys stay in the key buffer, but nothing refers to them.
    for (size_t j = 0; j < out.order.size(); ++j) {
      const uint8_t* k = keys.data() + size_t{out.order[j]} * kl;
      if (kept > 0 && std::memcmp(keys.data() + size_t{out.order[kept - 1]} * kl, k, kl) == 0) {
        if (t.info.options.candidate) throw uniquenessViolated(t, fileName());
        continue;
      }
      out.order[kept++] = out.order[j];
    }
    out.order.resize(kept);
  }
  out.keys = std::move(keys);
  out.recnos = std::move(recnos);
  return out;
}

TagHeader StructuralIndex::Impl::headerFor(const CdxTag& t, uint32_t root) const {
  TagHeader h;
  h.root = root;
  h.keyLength = t.info.keyLength;
  uint8_t known = kOptUnique | kOptCandidate | kOptFor | kOptCompact | kOptCompound;
  // Option bits outside the known set are carried over from the tag; the known ones are set afresh
  // from its current settings.
  h.options = static_cast<uint8_t>((t.options & ~known) | kOptCompact | kOptCompound);
  if (t.info.options.unique) h.options |= kOptUnique;
  if (t.info.options.candidate) h.options |= kOptCandidate;
  if (t.hasFilter) h.options |= kOptFor;
  h.descending = t.info.options.descending;
  h.keyExpr = t.info.expression;
  h.forExpr = t.hasFilter ? t.info.forClause : std::string();
  return h;
}

void StructuralIndex::Impl::createTag(const std::string& rawName, const std::string& expression,
                                      const std::string& forClause, TagOptions options) {
  requireExclusive();
  std::string name = upper(trim(rawName));
  // A directory with keys shorter than 10 bytes lowers the limit: with dirKeyLength 8, a name of 9
  // characters is refused.
  bool nameOk = !name.empty() && name.size() <= static_cast<size_t>(std::min(dirKeyLength, 10)) &&
                !std::isdigit(static_cast<unsigned char>(name[0]));
  for (char ch : name) nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
  if (!nameOk)
    throw Error(kInvalidPath, "\"" + rawName + "\" is not a valid tag name (up to 10 letters, digits or _)", fileName());
  std::string keyText(trim(expression)), forText(trim(forClause));
  if (keyText.size() > 255 || forText.size() > 255)
    throw Error(kNotSupported, "tag " + name + ": an index expression may be at most 255 characters", fileName());

  CdxTag t;
  t.info.name = name;
  t.info.expression = keyText;
  t.info.forClause = forText;
  t.info.options = options;
  // Candidate wins when both are asked for, so the stored header carries only one of the two bits.
  if (options.candidate) t.info.options.unique = false;
  t.info.collation = "MACHINE";
  t.key = Expression::parse(keyText);
  t.hasFilter = !forText.empty();
  if (t.hasFilter) t.filter = Expression::parse(forText);
  {
    // Key type and length come from evaluating the expression on a blank record, which works for
    // an empty table too. A character result of 15 bytes fixes the key length at 15.
    std::string blank = table.blankRecord();
    RecordContext c(table, alias);
    c.set(0, blank);
    Value v = t.key.evaluate(c);
    char type = keyTypeOf(v);
    if (type == 0) throw Error(kDataTypeMismatch, "tag " + name + ": the key expression gives a null value", fileName());
    int len = type == 'C' ? static_cast<int>(v.str().size()) : fixedKeyLength(type);
    if (len < 1 || len > kMaxKeyLength)
      throw Error(kNotSupported,
                  "tag " + name + ": keys of " + std::to_string(len) + " bytes are not possible (1 to 240)", fileName());
    // The result is ignored; the call makes an expression that cannot be tested fail here, before
    // any lock or page is touched.
    if (t.hasFilter) t.filter.test(c);
    t.info.keyType = type;
    t.info.keyLength = len;
  }
  t.pad = padByte(t.info.keyType);
  t.evaluable = true;
  planKey(t);
  t.options = kOptCompact | kOptCompound;
  withoutAppenders([&] {
    // Records are read and duplicates detected before the file is changed, so a failure here
    // leaves an existing tag of this name in place.
    Entries e = collectEntries(t);

    restructure([&] { write([&] {
      int existing = -1;
      for (size_t i = 0; i < tags.size(); ++i)
        if (!tags[i].gone && tags[i].info.name == name) existing = static_cast<int>(i);
      t.header = store.allocateHeader();
      t.root = Tree::build(store, t.info.keyLength, t.pad, e.keys, e.recnos, e.order);
      // The header is encoded after the tree is built because it stores the tree's root.
      uint8_t hdr[kHeaderSize];
      encodeTagHeader(headerFor(t, t.root), hdr);
      store.writeRaw(t.header, hdr, kHeaderSize, true);
      uint32_t dirRoot = store.directoryRoot();
      Tree dir(store, dirRoot, dirKeyLength, ' ');
      std::string dk = directoryKey(name);
      if (existing >= 0) {
        CdxTag& old = tags[static_cast<size_t>(existing)];
        if (!dir.erase(keyBytes(dk), old.header)) corrupt("tag " + name + " is missing from the tag directory");
        dir.insert(keyBytes(dk), t.header);
        // The replaced tag's pages are freed once nothing points at them.
        std::vector<uint32_t> pages;
        // The page list is complete before the first release, since the walk has to read the pages
        // it collects.
        Tree(store, old.root, old.info.keyLength, old.pad).collectPages(pages);
        for (uint32_t p : pages) store.release(p);
        store.release(old.header);
        store.release(old.header + kPageSize);
        // Overwriting the slot keeps the tag's number. It must come last, as the old header and
        // root are read above.
        old = std::move(t);
      } else {
        dir.insert(keyBytes(dk), t.header);
        tags.push_back(std::move(t));
      }
      // Changes to the directory tree can give it a new root, which the store must then be told
      // about.
      if (dir.rootChanged()) store.setDirectoryRoot(dirRoot);
    }); });
  });
}

void StructuralIndex::Impl::deleteTag(std::string_view rawName) {
  requireExclusive();
  std::string name = upper(trim(rawName));
  restructure([&] { write([&] {
    auto it = std::find_if(tags.begin(), tags.end(), [&](const CdxTag& t) { return !t.gone && t.info.name == name; });
    if (it == tags.end()) throw Error(kNotOrdered, "there is no tag " + name, fileName());
    uint32_t dirRoot = store.directoryRoot();
    Tree dir(store, dirRoot, dirKeyLength, ' ');
    if (!dir.erase(keyBytes(directoryKey(name)), it->header)) corrupt("tag " + name + " is missing from the tag directory");
    if (dir.rootChanged()) store.setDirectoryRoot(dirRoot);
    std::vector<uint32_t> pages;
    Tree(store, it->root, it->info.keyLength, it->pad).collectPages(pages);
    for (uint32_t p : pages) store.release(p);
    store.release(it->header);
    store.release(it->header + kPageSize);
    // Later tags move down by one: after deleting tag 1 of four, tags 2 and 3 become 1 and 2.
    tags.erase(it);
  }); });
}

void StructuralIndex::Impl::reindex() { rebuild(true); }

void StructuralIndex::Impl::deleteAllTags() { rebuild(false); }

void StructuralIndex::Impl::rebuild(bool keepTags) {
  requireExclusive();
  // Every tag is made again from the records: keys still queued are no
  // longer wanted (nor put in, should the trees they were for be damaged).
  clearQueue();
  if (keepTags) {
    read([&] {
      for (const CdxTag& t : tags)
        if (!t.gone) requireWritable(t);
    });
  }
  withoutAppenders([&] {
    // live holds indexes into tags, parallel to entries. The keys of all kept tags stay in memory
    // together, so each copy laid below reuses them without reading the records again.
    std::vector<size_t> live;
    std::vector<Entries> entries;
    for (size_t i = 0; i < tags.size(); ++i) {
      if (tags[i].gone || !keepTags) continue;
      live.push_back(i);
      entries.push_back(collectEntries(tags[i]));
    }
    // One complete copy of the index, every tag and the directory, with
    // the file header pointing at it.
    auto lay = [&](RebuildAt at) {
      restructure([&] { write([&] {
        store.startRebuild(at, !keepTags);
        std::vector<std::pair<std::string, uint32_t>> dirEntries;
        for (size_t j = 0; j < live.size(); ++j) {
          CdxTag& t = tags[live[j]];
          // Each pass overwrites header and root, so after the last one the tags describe the
          // final copy.
          t.header = store.allocateHeader();
          const Entries& e = entries[j];
          t.root = Tree::build(store, t.info.keyLength, t.pad, e.keys, e.recnos, e.order);
          uint8_t hdr[kHeaderSize];
          encodeTagHeader(headerFor(t, t.root), hdr);
          store.writeRaw(t.header, hdr, kHeaderSize, true);
          dirEntries.emplace_back(t.info.name, t.header);
        }
        dirKeyLength = 10;
        std::sort(dirEntries.begin(), dirEntries.end());
        std::vector<uint8_t> keys;
        std::vector<uint32_t> offsets;
        for (auto& [name, off] : dirEntries) {
          std::string k = directoryKey(name);
          keys.insert(keys.end(), k.begin(), k.end());
          offsets.push_back(off);
        }
        // Tree::build gets the identity order here, which is right only because the names were
        // sorted above. Header offsets take the place of record numbers.
        std::vector<uint32_t> inOrder(offsets.size());
        std::iota(inOrder.begin(), inOrder.end(), 0u);
        uint32_t dirRoot = Tree::build(store, dirKeyLength, ' ', keys, offsets, inOrder);
        uint8_t fh[kHeaderSize];
        encodeFileHeader(dirRoot, fh);
        store.setFileHeaderBytes(fh);
        store.setDirectoryRoot(dirRoot);
      }); });
    };
    // The file ends up rewritten compactly from offset 1024, but no page in
    // use is overwritten before the header points elsewhere: a first copy
    // goes after the end of the file, and only then the final one at the
    // start (after a second copy further on when the first lies too low
    // for the final one to fit below it). A writer killed at any moment
    // leaves the old index or a new one, whole.
    lay(RebuildAt::End);
    auto [from, to] = store.rebuiltPages();
    // Tests whether the final copy would run into the one just laid. With a 1024-byte header, a
    // copy from 4096 to 10240 is 6144 bytes long and would end at 7168, past 4096, so another copy
    // is laid first. One starting at 8192 would leave enough room.
    if (kHeaderSize + (to - from) > from) lay(RebuildAt::End);
    lay(RebuildAt::Start);
  });
  // Removed tags are dropped only now, because live refers to tags by index during the rebuild.
  // Tags after a dropped one get lower numbers.
  if (keepTags)
    std::erase_if(tags, [](const CdxTag& t) { return t.gone; });
  else
    tags.clear();
}

void StructuralIndex::createTag(const std::string& name, const std::string& expression, const std::string& forClause,
                                TagOptions options) {
  impl_->createTag(name, expression, forClause, options);
}

void StructuralIndex::deleteTag(std::string_view name) { impl_->deleteTag(name); }
void StructuralIndex::reindex() { impl_->reindex(); }
void StructuralIndex::deleteAllTags() { impl_->deleteAllTags(); }

}  // namespace xbase
