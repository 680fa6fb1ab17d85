// Keeping every tag current as records are appended and changed, and
// giving records found past the header's count their keys.
// FORMAT.md, "Semantics kept" and "Write order".
#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <numeric>

#include "xbase/cdx_impl.h"
#include "xbase/cdx_key.h"
#include "xbase/cdx_sort.h"
#include "xbase/strings.h"

namespace xbase {

using namespace cdx;

namespace {

// Removes the entry of `recno` whatever its key; false when there is none.
bool eraseRecord(Tree& tree, uint32_t recno) {
  Cursor c;
  for (bool ok = tree.first(c); ok; ok = tree.next(c)) {
    if (tree.recno(c) != recno) continue;
    std::vector<uint8_t> key(tree.key(c), tree.key(c) + tree.keyLength());
    return tree.erase(key.data(), recno);
  }
  return false;
}

struct Change {
  CdxTag* tag;
  bool oldIn, newIn;
  std::string oldKey, newKey;
};

}  // namespace

uint32_t StructuralIndex::Impl::findHolder(const CdxTag& t, const std::string& key, uint32_t exclude) {
  uint32_t n = table.recordCount();
  std::string k;
  for (uint32_t r = 1; r <= n; ++r) {
    if (r == exclude) continue;
    table.readRecord(r, scratchRec);
    if (computeKey(t, ctx, r, scratchRec, k) && k == key) return r;
  }
  return 0;
}

bool StructuralIndex::Impl::queues(const CdxTag& t) const { return store.writeBack() && !uniqueKeys(t); }

void StructuralIndex::Impl::applyQueued() {
  if (queued == 0) return;
  // Each tag's keys as one change: a tag whose keys cannot go in (a damaged
  // page) keeps them queued, and the error is reported; the others go in.
  std::exception_ptr failed;
  for (CdxTag& t : tags) {
    if (t.queuedRecnos.empty()) continue;
    try {
      change([&] {
        const size_t kl = static_cast<size_t>(t.info.keyLength);
        const uint8_t* keys = t.queuedKeys.data();
        std::vector<uint32_t> order(t.queuedRecnos.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
          int c = std::memcmp(keys + a * kl, keys + b * kl, kl);
          return c ? c < 0 : t.queuedRecnos[a] < t.queuedRecnos[b];
        });
        Tree tree(store, t.root, t.info.keyLength, t.pad);
        for (uint32_t i : order) tree.insert(keys + i * kl, t.queuedRecnos[i]);
        saveRoot(t, tree);
        // In the tree now, before the change is committed (which may write
        // it out).
        queued -= t.queuedRecnos.size();
        t.queuedKeys.clear();
        t.queuedRecnos.clear();
        if (queued == 0) store.holdWriteOuts(false);
      });
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  if (failed) std::rethrow_exception(failed);
}

void StructuralIndex::Impl::clearQueue() noexcept {
  for (CdxTag& t : tags) {
    t.queuedKeys.clear();
    t.queuedRecnos.clear();
  }
  queued = 0;
  store.holdWriteOuts(false);
}

void StructuralIndex::Impl::appended(uint32_t recno, const std::string& rec, const std::function<void()>& put) {
  std::vector<Change> changes;
  if (queued >= kQueueLimit) applyQueued();
  change([&] {
    changes.clear();
    for (CdxTag& t : tags) {
      if (t.gone) continue;
      requireWritable(t);
      Change ch{&t, false, false, {}, {}};
      ch.newIn = computeKey(t, ctx, recno, rec, ch.newKey);
      if (ch.newIn) changes.push_back(std::move(ch));
    }
    // Refusals come before any page changes.
    for (Change& ch : changes) {
      CdxTag& t = *ch.tag;
      if (!t.info.options.candidate) continue;
      Tree tree(store, t.root, t.info.keyLength, t.pad);
      if (tree.findKey(keyBytes(ch.newKey))) throw uniquenessViolated(t, fileName());
    }
    for (Change& ch : changes) {
      CdxTag& t = *ch.tag;
      if (queues(t)) continue;
      Tree tree(store, t.root, t.info.keyLength, t.pad);
      // In a unique tag the earlier record holding the key stays.
      if (uniqueKeys(t) && tree.findKey(keyBytes(ch.newKey))) continue;
      tree.insert(keyBytes(ch.newKey), recno);
      saveRoot(t, tree);
    }
    // The keys are in memory; the record goes to the file before them.
    put();
    for (Change& ch : changes) {
      CdxTag& t = *ch.tag;
      if (!queues(t)) continue;
      t.queuedKeys.insert(t.queuedKeys.end(), ch.newKey.begin(), ch.newKey.end());
      t.queuedRecnos.push_back(recno);
      ++queued;
      store.holdWriteOuts(true);
    }
  });
}

void StructuralIndex::Impl::adopted(uint32_t first, uint32_t last) {
  std::string rec, key;
  write([&] {
    for (uint32_t r = first; r <= last; ++r) {
      table.readRecord(r, rec);
      for (CdxTag& t : tags) {
        if (t.gone) continue;
        requireWritable(t);
        if (!computeKey(t, ctx, r, rec, key)) continue;
        Tree tree(store, t.root, t.info.keyLength, t.pad);
        // Others may have read the record already: it is kept even where a
        // unique or candidate tag has its key (check reports a candidate's).
        if (uniqueKeys(t) ? tree.findKey(keyBytes(key)) != 0 : tree.contains(keyBytes(key), r)) continue;
        tree.insert(keyBytes(key), r);
        saveRoot(t, tree);
      }
    }
  });
}

void StructuralIndex::Impl::changed(uint32_t recno, const std::string& oldRec, const std::string& newRec,
                                    const std::function<void()>& put) {
  std::vector<Change> changes;
  write([&] {
    changes.clear();
    for (CdxTag& t : tags) {
      if (t.gone) continue;
      requireWritable(t);
      Change ch{&t, false, false, {}, {}};
      ch.oldIn = computeKey(t, ctx, recno, oldRec, ch.oldKey);
      ch.newIn = computeKey(t, ctx, recno, newRec, ch.newKey);
      if (ch.oldIn == ch.newIn && (!ch.oldIn || ch.oldKey == ch.newKey)) continue;
      changes.push_back(std::move(ch));
    }
    for (Change& ch : changes) {
      CdxTag& t = *ch.tag;
      Tree tree(store, t.root, t.info.keyLength, t.pad);
      if (t.info.options.candidate && ch.newIn) {
        uint32_t holder = tree.findKey(keyBytes(ch.newKey));
        if (holder && holder != recno) throw uniquenessViolated(t, fileName());
      }
    }
    for (Change& ch : changes) {
      CdxTag& t = *ch.tag;
      Tree tree(store, t.root, t.info.keyLength, t.pad);
      if (ch.oldIn) {
        if (!uniqueKeys(t)) {
          // A key stored by an engine that computed it differently is found
          // by its record number instead, so the record is not indexed twice.
          if (!tree.erase(keyBytes(ch.oldKey), recno)) eraseRecord(tree, recno);
        } else if (tree.erase(keyBytes(ch.oldKey), recno)) {
          // The next record with the old key takes over its place.
          if (uint32_t next = findHolder(t, ch.oldKey, recno)) tree.insert(keyBytes(ch.oldKey), next);
        }
      }
      if (ch.newIn) {
        if (!uniqueKeys(t)) {
          tree.insert(keyBytes(ch.newKey), recno);
        } else if (uint32_t holder = tree.findKey(keyBytes(ch.newKey)); holder == 0) {
          tree.insert(keyBytes(ch.newKey), recno);
        } else if (recno < holder) {
          tree.erase(keyBytes(ch.newKey), holder);
          tree.insert(keyBytes(ch.newKey), recno);
        }
      }
      saveRoot(t, tree);
    }
    put();
  });
}

void StructuralIndex::checkWritable(const Table&) {
  if (impl_->readOnly) throw Error(kReadOnlyMedia, "index file is open read-only", impl_->fileName());
  if (impl_->tagless()) return;
  impl_->look([&] {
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
