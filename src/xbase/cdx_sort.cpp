// The order of a new tag's keys. FORMAT.md, "Building a tag".
#include "xbase/cdx_sort.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "xbase/cdx_page.h"

namespace xbase::cdx {

namespace {

uint64_t bigEndian64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// A key as the sort handles it: the 32 bytes after the part every key
// shares, as four words compared in registers, and its position. Only keys
// equal in those are compared further, in the key bytes themselves.
struct Entry {
  uint64_t w[4];
  uint32_t at;
};

class Less {
 public:
  Less(const uint8_t* keys, size_t kl, size_t rest) : keys_(keys), kl_(kl), rest_(rest) {}
  bool operator()(const Entry& a, const Entry& b) const {
    for (int j = 0; j < 4; ++j)
      if (a.w[j] != b.w[j]) return a.w[j] < b.w[j];
    if (rest_ < kl_) {
      int c = std::memcmp(keys_ + a.at * kl_ + rest_, keys_ + b.at * kl_ + rest_, kl_ - rest_);
      if (c != 0) return c < 0;
    }
    return a.at < b.at;
  }

 private:
  const uint8_t* keys_;
  size_t kl_;
  size_t rest_;  // where the bytes beyond the words begin
};

// Bytes every key begins with.
size_t sharedByAll(const uint8_t* keys, size_t n, size_t kl) {
  size_t shared = kl;
  for (size_t i = 1; i < n && shared > 0; ++i)
    shared = static_cast<size_t>(sharedPrefix(keys, keys + i * kl, static_cast<int>(shared)));
  return shared;
}

// Merges neighbouring ordered runs, [bounds[i], bounds[i + 1]) each, until
// one is left; the result ends up in `v`.
void mergeRuns(std::vector<Entry>& v, std::vector<size_t>& bounds, const Less& less) {
  std::vector<Entry> other(v.size());
  std::vector<size_t> merged;
  while (bounds.size() > 2) {
    merged.assign(1, 0);
    size_t i = 0;
    for (; i + 2 < bounds.size(); i += 2) {
      std::merge(v.begin() + bounds[i], v.begin() + bounds[i + 1], v.begin() + bounds[i + 1],
                 v.begin() + bounds[i + 2], other.begin() + bounds[i], less);
      merged.push_back(bounds[i + 2]);
    }
    if (i + 1 < bounds.size()) {
      // An odd run out moves over as it is.
      std::copy(v.begin() + bounds[i], v.begin() + bounds[i + 1], other.begin() + bounds[i]);
      merged.push_back(bounds[i + 1]);
    }
    v.swap(other);
    bounds.swap(merged);
  }
}

}  // namespace

std::vector<uint32_t> sortedOrder(const std::vector<uint8_t>& keys, size_t kl) {
  const size_t n = kl == 0 ? 0 : keys.size() / kl;
  std::vector<uint32_t> order(n);
  if (n == 0) return order;
  const size_t shared = sharedByAll(keys.data(), n, kl);
  const size_t words = std::min<size_t>(32, kl - shared);
  std::vector<Entry> v(n);
  for (size_t i = 0; i < n; ++i) {
    uint8_t b[32] = {};
    std::memcpy(b, keys.data() + i * kl + shared, words);
    for (int j = 0; j < 4; ++j) v[i].w[j] = bigEndian64(b + 8 * j);
    v[i].at = static_cast<uint32_t>(i);
  }
  const Less less(keys.data(), kl, shared + words);
  // Where each ordered run begins. Records appended in about the key's
  // order make few long runs, which merging puts together in a few passes;
  // keys in no order make runs of two or so, for which a sort is quicker.
  std::vector<size_t> bounds{0};
  for (size_t i = 1; i < n; ++i)
    if (less(v[i], v[i - 1])) bounds.push_back(i);
  bounds.push_back(n);
  const size_t runs = bounds.size() - 1;
  if (runs > 1 && runs <= n / 8) {
    mergeRuns(v, bounds, less);
  } else if (runs > 1) {
    std::sort(v.begin(), v.end(), less);
  }
  for (size_t i = 0; i < n; ++i) order[i] = v[i].at;
  return order;
}

}  // namespace xbase::cdx
