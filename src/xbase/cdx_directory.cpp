// The tag directory of a .cdx: its tags read from their headers, kept in
// step with the file, their roots saved. FORMAT.md, "File layout" and
// "Headers (file header and tag headers)".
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

// A guess at the key type of a tag whose expression we cannot evaluate:
// a bare field name gives its field's type.
char guessKeyType(const Table& t, const std::string& expr, int keyLength) {
  int f = t.fieldIndex(trim(expr));
  // Only 8-byte keys can be numeric, date or datetime here, and only a 1-byte key can be logical.
  // A date field under a 10-byte key therefore gives 'C'.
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

}  // namespace


// Runs at the start of look() and change(), so that tags and roots match the file before they are
// used.
void StructuralIndex::Impl::syncDirectory() {
  if (!store.takeChanged()) return;
  // A reload replaces each CdxTag whole, its queued keys included, so it must not happen while any
  // are waiting.
  if (queued)
    throw Error(kFileInUse, "index file was changed by another program while changes of ours were unwritten",
                fileName());
  try {
    loadDirectory();
  } catch (...) {
    store.invalidate();  // read it again next time
    throw;
  }
}

// Pads with spaces to the directory's key length, as its tree does: at length 10, a four-letter
// name gets six. A longer name is cut.
std::string StructuralIndex::Impl::directoryKey(const std::string& name) const {
  std::string k = name;
  k.resize(static_cast<size_t>(dirKeyLength), ' ');
  return k;
}

// Everything is read and parsed into fresh first; tags is touched only at the end, so a corrupt
// header on the way leaves the known tags as they were.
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
    // Names are compared with == below, so they are brought to upper case here.
    found.push_back({upper(name), dir.recno(c)});
    // Ends the walk when damaged links lead round in a circle.
    if (found.size() > 100000) corrupt("the tag directory does not end");
  }
  // The tree yields names in key order; sorting by header offset numbers new tags by their place
  // in the file. When a name occurs twice, the one with the lower header offset is kept.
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
    // Set before prepareTag, which puts the name in its messages.
    t.info.name = f.name;
    t.header = f.header;
    t.root = hdr.root;
    prepareTag(t, hdr);
    fresh.push_back(std::move(t));
  }
  // Tags keep their numbers (and their TagInfo addresses) across reloads;
  // ones another program removed stay as gone, new ones come after.
  for (CdxTag& old : tags) {
    // A gone tag is matched as well: if its name is back in the file, the fresh contents clear the
    // gone flag and it has its old number again.
    auto it = std::find_if(fresh.begin(), fresh.end(), [&](const CdxTag& t) { return t.info.name == old.info.name; });
    if (it == fresh.end()) {
      old.gone = true;
    } else {
      old = std::move(*it);
      // What remains in fresh after the loop is new to us.
      fresh.erase(it);
    }
  }
  for (CdxTag& t : fresh) tags.push_back(std::move(t));
}

// Settles two separate things: evaluable, whether keys can be computed, and writable, whether the
// tag can be kept current. A tag with an unsupported collation may be evaluable yet refuse writes.
// A failing expression is recorded, not thrown, so the other tags still load.
void StructuralIndex::Impl::prepareTag(CdxTag& t, const TagHeader& h) {
  TagInfo& info = t.info;
  t.options = h.options;
  info.expression = h.keyExpr;
  info.forClause = h.forExpr;
  info.options.candidate = h.options & kOptCandidate;
  // With both bits set in the header, the tag counts as candidate only.
  info.options.unique = (h.options & kOptUnique) && !info.options.candidate;
  info.options.descending = h.descending;
  info.keyLength = h.keyLength;
  info.collation = h.collation.empty() ? "MACHINE" : h.collation;
  info.writable = true;
  info.whyReadOnly.clear();
  t.hasFilter = !trim(h.forExpr).empty();
  t.evaluable = false;
  auto refuse = [&](int code, const std::string& why) {
    // The first reason stays; later ones are dropped.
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
    // A blank record shows the key's type and length without reading any data from the table.
    std::string blank = table.blankRecord();
    RecordContext c(table, alias);
    c.set(0, blank);
    Value v = t.key.evaluate(c);
    type = keyTypeOf(v);
    if (t.hasFilter) {
      inFor = true;
      // The result does not matter, only whether evaluation throws.
      t.filter.test(c);
      inFor = false;
    }
    if (type == 0) {
      refuse(kDataTypeMismatch, "key expression \"" + h.keyExpr + "\" gives a null value");
    } else {
      // A character key must be exactly as long as the value: fields of 10 and 5 bytes joined give
      // 15, so a header saying 20 is refused.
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
  // type is 0 after any failure above. The guess still matters, as the pad byte used to read the
  // tree depends on it.
  info.keyType = type ? type : guessKeyType(table, h.keyExpr, h.keyLength);
  t.pad = padByte(info.keyType);
  if (info.collation != "MACHINE")
    refuse(kNotSupported, "collation " + info.collation + " is not supported (only MACHINE)");
}

CdxTag& StructuralIndex::Impl::tagAt(int tag) {
  // The const overload does the checks; casting const away is valid because this object is not
  // const.
  return const_cast<CdxTag&>(static_cast<const Impl*>(this)->tagAt(tag));
}

const CdxTag& StructuralIndex::Impl::tagAt(int tag) const {
  // Tags count from 0 inside and from 1 in messages: asking for 5 reports number 6.
  if (tag < 0 || static_cast<size_t>(tag) >= tags.size())
    throw Error(kNotOrdered, "there is no tag number " + std::to_string(tag + 1), fileName());
  const CdxTag& t = tags[static_cast<size_t>(tag)];
  if (t.gone) throw Error(kIndexMismatch, "tag " + t.info.name + " no longer exists in the index file", fileName());
  return t;
}

// Call this after inserting or erasing through a Tree built on t.root, which then holds the new
// root. Only the four root bytes of the tag header are written.
void StructuralIndex::Impl::saveRoot(CdxTag& t, Tree& tree) {
  if (!tree.rootChanged()) return;
  uint8_t b[4];
  putLe32(b, t.root);
  store.writeRaw(t.header + kHdrRoot, b, 4, false);
}

}  // namespace xbase
