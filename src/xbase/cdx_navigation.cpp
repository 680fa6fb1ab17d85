// Moving through a tag: first, last, next and previous entries, seeks,
// counts and the records in tag order. FORMAT.md, "Semantics kept".
#include "xbase/cdx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "xbase/cdx_impl.h"
#include "xbase/cdx_key.h"
#include "xbase/strings.h"

namespace xbase {

using namespace cdx;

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
  impl_->look([] {});  // tags another program added or removed
  return static_cast<int>(impl_->tags.size());
}

const TagInfo& StructuralIndex::tagInfo(int tag) const {
  if (tag < 0 || static_cast<size_t>(tag) >= impl_->tags.size())
    throw Error(kNotOrdered, "there is no tag number " + std::to_string(tag + 1), impl_->fileName());
  return impl_->tags[static_cast<size_t>(tag)].info;
}

int StructuralIndex::findTag(std::string_view name) const {
  impl_->look([] {});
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

}  // namespace xbase
