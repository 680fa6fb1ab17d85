// The order of a new tag's keys: fixed-length byte strings compared as
// unsigned bytes, equal keys in the order they come. FORMAT.md, "Building
// a tag".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xbase::cdx {

// The positions of `keys` (each `keyLength` bytes, back to back) in key
// order. Keys that arrive in order, or in long ordered runs (records
// appended in about the tag's order), are merged rather than sorted anew.
std::vector<uint32_t> sortedOrder(const std::vector<uint8_t>& keys, size_t keyLength);

}  // namespace xbase::cdx
