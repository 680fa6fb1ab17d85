// Arbitrary bytes as the mount table (mount points and labels are the
// user's own names): the parser and the drive list end without a crash,
// every drive has a letter of its own from C to Z and a root that is a
// mount point of the table.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "port/mounts.h"

namespace {

class Facts : public port::linuxfs::MountFacts {
 public:
  explicit Facts(uint8_t seed) : seed_(seed) {}
  bool isDirectory(const std::string& p) override { return (p.size() + seed_) % 5 != 0; }
  bool removable(const port::linuxfs::Mount& m) override { return (m.minor + seed_) % 2; }
  std::optional<std::string> uuid(const port::linuxfs::Mount& m) override {
    if (m.source.size() % 3 == 0) return std::nullopt;
    return m.source.substr(0, 16);
  }
  uint64_t fsid(const port::linuxfs::Mount& m) override { return m.major * 7919u; }

 private:
  uint8_t seed_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<port::linuxfs::Mount> mounts = port::linuxfs::parseMountinfo(text);
  std::set<std::string> points;
  for (const auto& m : mounts) {
    if (m.mountPoint.empty() || m.mountPoint[0] != '/') std::abort();
    points.insert(m.mountPoint);
  }
  Facts facts(size ? data[0] : 0);
  std::set<char> letters;
  for (const port::Drive& d : port::linuxfs::drivesFromMounts(mounts, facts)) {
    if (d.letter < 'C' || d.letter > 'Z' || !letters.insert(d.letter).second) std::abort();
    if (!points.count(d.root)) std::abort();
    if (!d.serial) std::abort();
  }
  port::linuxfs::serialFromUuid(text);
  return 0;
}
