// Verification of a .cdx file: page structure of every tree, the tag
// directory, the free list, and every tag against the table's records.
// FORMAT.md, "Errors on reading" (what check reports).
#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_set>

#include "xbase/cdx_impl.h"
#include "xbase/cdx_key.h"

namespace xbase {

using namespace cdx;

namespace {

// Compares an index file with its table inside one read operation and adds each problem to the
// caller's report as a line of text. The directory tree is walked first, then the tree of each tag
// still present, whose entries are gathered in an EntryList. A second list is computed from the
// table's records, and both, in the same order, are merged to find missing and surplus entries.
// One set of page offsets is shared by all the steps, so the free list is tested against it last.
struct EntryList {
  size_t keyLength = 0;
  // Keys lie end to end without separators: with 10-byte keys, entry 3 starts at byte 30.
  // keyLength must be set before the first add.
  std::vector<uint8_t> keys;
  std::vector<uint32_t> recnos;
  void add(const uint8_t* k, uint32_t r) {
    keys.insert(keys.end(), k, k + keyLength);
    recnos.push_back(r);
  }
  size_t size() const { return recnos.size(); }
  const uint8_t* key(size_t i) const { return keys.data() + i * keyLength; }
  std::string keyString(size_t i) const { return std::string(reinterpret_cast<const char*>(key(i)), keyLength); }
};

// Orders by key bytes, then by record number; the merge in check needs both lists in this order.
// Both must have the same key length, as only a's is used.
int compare(const EntryList& a, size_t i, const EntryList& b, size_t j) {
  int c = std::memcmp(a.key(i), b.key(j), a.keyLength);
  if (c) return c;
  return a.recnos[i] < b.recnos[j] ? -1 : (a.recnos[i] > b.recnos[j] ? 1 : 0);
}

}  // namespace

bool StructuralIndex::Impl::check(std::vector<std::string>& report) {
  // Lines already in the report are kept; only those added past this point decide the result.
  const size_t start = report.size();
  try {
    // read() puts queued keys into the trees first, so keys still waiting in memory are not
    // reported as missing.
    read([&] {
      report.resize(start);  // a restarted attempt begins afresh
      std::unordered_set<uint32_t> pages{0, kPageSize};  // the file header
      uint32_t dirRoot = store.directoryRoot();
      Tree dir(store, dirRoot, dirKeyLength, ' ');
      std::vector<std::pair<std::string, uint32_t>> dirEntries;
      dir.check("tag directory", report, pages, [&](const uint8_t* k, uint32_t r) {
        dirEntries.emplace_back(std::string(reinterpret_cast<const char*>(k), static_cast<size_t>(dirKeyLength)), r);
      });
      for (auto& [name, off] : dirEntries) {
        if (!store.validPageOffset(off)) {
          report.push_back("tag directory: the header of tag " + name + " is at " + std::to_string(off));
          continue;
        }
        // A tag header takes two pages, so both are claimed; insert() gives false for an offset
        // claimed earlier.
        for (uint32_t p : {off, off + kPageSize})
          if (!pages.insert(p).second)
            report.push_back("tag directory: the header of tag " + name + " overlaps page " + std::to_string(p));
      }

      RecordContext c(table, alias);
      std::string rec, key;
      for (CdxTag& t : tags) {
        if (t.gone) continue;
        const std::string who = "tag " + t.info.name;
        const size_t kl = static_cast<size_t>(t.info.keyLength);
        EntryList actual{kl, {}, {}};
        Tree tree(store, t.root, t.info.keyLength, t.pad);
        // Comes before the evaluable test, so the tree of a tag whose expression fails is still
        // verified.
        tree.check(who, report, pages, [&](const uint8_t* k, uint32_t r) { actual.add(k, r); });
        if (!t.evaluable) {
          // Its keys cannot be made for the table's records: every seek,
          // append and rebuild of it would fail.
          report.push_back(t.info.whyReadOnly);
          continue;
        }

        // The limit holds for each tag's record comparison, not for the lines of tree.check. With
        // 23 problems, 20 are listed and the summary counts 3 more.
        constexpr int kMaxLines = 20;
        int lines = 0, more = 0;
        auto note = [&](const std::string& s) {
          if (lines++ < kMaxLines) {
            report.push_back(who + ": " + s);
          } else {
            ++more;
          }
        };
        // What the tag should hold, in order.
        EntryList all{kl, {}, {}};
        std::unordered_set<uint32_t> unknown;  // records without a key to compare
        uint32_t n = table.recordCount();
        for (uint32_t r = 1; r <= n; ++r) {
          table.readRecord(r, rec);
          try {
            // False means the FOR clause leaves the record out, so an entry for it in the tree
            // counts as surplus.
            if (computeKey(t, c, r, rec, key)) all.add(reinterpret_cast<const uint8_t*>(key.data()), r);
          } catch (const Error& e) {
            note("record " + std::to_string(r) + ": " + e.detail());
            unknown.insert(r);
          }
        }
        std::vector<size_t> order(all.size());
        std::iota(order.begin(), order.end(), size_t{0});
        // Records were added in ascending number, and a stable sort keeps that order among equal
        // keys. This gives the order compare() uses, and puts the lowest record first for unique
        // tags.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return std::memcmp(all.key(a), all.key(b), kl) < 0; });
        EntryList expected{kl, {}, {}};
        bool unique = t.info.options.unique || t.info.options.candidate;
        for (size_t i : order) {
          // Equal keys are neighbours now, so looking at the last kept one is enough. If records
          // 2, 5 and 9 share a key, only 2 is expected; a candidate tag reports 5 and 9, each
          // against 2.
          if (unique && expected.size() && std::memcmp(expected.key(expected.size() - 1), all.key(i), kl) == 0) {
            if (t.info.options.candidate)
              note("records " + std::to_string(expected.recnos.back()) + " and " + std::to_string(all.recnos[i]) +
                   " share the key " + describeKey(all.keyString(i), t.info.keyType) + " of a candidate tag");
            continue;
          }
          expected.add(all.key(i), all.recnos[i]);
        }

        size_t i = 0, j = 0;
        while (i < expected.size() || j < actual.size()) {
          // An exhausted list counts as the greater one, so the rest of the other is drained. A
          // record stored under a wrong key gives two lines: its right key is missing and the
          // stored one does not belong.
          int cmp = i == expected.size() ? 1 : (j == actual.size() ? -1 : compare(expected, i, actual, j));
          if (cmp == 0) {
            ++i;
            ++j;
          } else if (cmp < 0) {
            note("record " + std::to_string(expected.recnos[i]) + " with key " +
                 describeKey(expected.keyString(i), t.info.keyType) + " is missing");
            ++i;
          } else if (actual.recnos[j] > n) {
            // Left by a writer that died between its keys and its record;
            // readers pass over it.
            note("entry for record " + std::to_string(actual.recnos[j]) + " with key " +
                 describeKey(actual.keyString(j), t.info.keyType) + " points past the last record (" +
                 std::to_string(n) + ")");
            ++j;
          } else {
            // A record whose key could not be computed was noted above, and its entry cannot be
            // judged, so it is passed over.
            if (!unknown.count(actual.recnos[j]))
              note("entry for record " + std::to_string(actual.recnos[j]) + " with key " +
                   describeKey(actual.keyString(j), t.info.keyType) + " does not belong there");
            ++j;
          }
        }
        if (more) report.push_back(who + ": ... and " + std::to_string(more) + " more problems");
      }

      try {
        // Free pages are inserted too, so one listed twice in the free list is also reported.
        for (uint32_t p : store.freePages())
          if (!pages.insert(p).second) report.push_back("free list: page " + std::to_string(p) + " is also in use");
      } catch (const Error& e) {
        report.push_back("free list: " + e.detail());
      }
    });
  } catch (const Error& e) {
    // An error that ends the run early becomes one more line after the findings so far, and the
    // result is false.
    report.push_back(e.detail());
  }
  return report.size() == start;
}

bool StructuralIndex::check(std::vector<std::string>& report) { return impl_->check(report); }

}  // namespace xbase
