// Opening and creating a .cdx, and when its changes are written.
// FORMAT.md, "Compound structural index (`.cdx`)" and "Locking and change
// visibility".
#include "xbase/cdx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "xbase/cdx_impl.h"
#include "xbase/cdx_key.h"
#include "xbase/strings.h"

namespace xbase {

using namespace cdx;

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
  // A write-out refused part way takes the table back with the index.
  store.setAfterWrite([this](bool done) {
    if (done) {
      table.gatheredWritten();
    } else {
      clearQueue();
      table.undoGathered();
    }
  });
}

StructuralIndex::StructuralIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // With the table ours alone nobody else reads the index meanwhile:
  // changes are gathered and written together.
  impl_->store.setWriteBack(impl_->table.exclusive() && !impl_->readOnly);
}

StructuralIndex::~StructuralIndex() {
  try {
    impl_->applyQueued();
  } catch (const Error& e) {
    // The records still go out; check names the keys they lack.
    std::fprintf(stderr, "xbase: keys could not be put in %s: %s\n", impl_->fileName().c_str(), e.what());
    impl_->clearQueue();
  }
  try {
    impl_->store.flush(Impl::kLockWaitMs);
    impl_->store.trimTail();
  } catch (const Error& e) {
    std::fprintf(stderr, "xbase: index changes could not be written to %s: %s\n", impl_->fileName().c_str(), e.what());
  }
}

void StructuralIndex::flush() {
  impl_->applyQueued();
  impl_->store.flush(Impl::kLockWaitMs);
}

bool StructuralIndex::holdsUnwritten() const {
  return impl_->queued || impl_->store.pending() || impl_->store.writing();
}

void StructuralIndex::writeGathered() { flush(); }

void StructuralIndex::dropGathered() noexcept {
  impl_->clearQueue();
  impl_->store.discard();
}

void StructuralIndex::deferWrites(bool on) {
  if (!on) flush();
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

}  // namespace xbase
