// Drives on Linux: the mounts of /proc/self/mountinfo, with the file
// systems' UUIDs from /dev/disk/by-uuid, their identifiers from statfs and
// the removable flag from sysfs.
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "port/drivetable.h"
#include "port/mounts.h"

namespace port {

namespace {

namespace fs = std::filesystem;

std::string readAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string realPath(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

class SystemFacts : public linuxfs::MountFacts {
 public:
  bool isDirectory(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  bool removable(const linuxfs::Mount& m) override {
    dev_t dev = device(m);
    std::string sys = realPath("/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev)));
    if (sys.empty()) return false;
    // A partition's flag is its disk's, one folder up.
    if (fs::exists(sys + "/partition")) sys = fs::path(sys).parent_path().string();
    return readAll((sys + "/removable").c_str()).rfind('1', 0) == 0;
  }

  std::optional<std::string> uuid(const linuxfs::Mount& m) override {
    dev_t dev = device(m);
    std::string source = m.source.rfind("/dev/", 0) == 0 ? realPath(m.source) : std::string();
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator("/dev/disk/by-uuid", ec)) {
      struct stat st;
      if (::stat(e.path().c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
      if (st.st_rdev == dev || (!source.empty() && realPath(e.path().string()) == source))
        return e.path().filename().string();
    }
    return std::nullopt;
  }

  uint64_t fsid(const linuxfs::Mount& m) override {
    struct statfs sf;
    if (::statfs(m.mountPoint.c_str(), &sf) != 0) return 0;
    uint32_t words[2];
    static_assert(sizeof(sf.f_fsid) == sizeof(words));
    std::memcpy(words, &sf.f_fsid, sizeof words);
    return (static_cast<uint64_t>(words[1]) << 32) | words[0];
  }

 private:
  // The block device: the source's own when it is a device node (btrfs
  // lists an anonymous device in the mount table), else the table's.
  static dev_t device(const linuxfs::Mount& m) {
    struct stat st;
    if (m.source.rfind("/dev/", 0) == 0 && ::stat(m.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
      return st.st_rdev;
    return makedev(m.major, m.minor);
  }
};

class LinuxVolumes : public DriveTable {
 protected:
  // Made again whenever the mount table changed since the last look (the
  // program asks from its one thread).
  const std::vector<Drive>& drives() override {
    std::string table = readAll("/proc/self/mountinfo");
    if (!built_ || table != table_) {
      SystemFacts facts;
      drives_ = linuxfs::drivesFromMounts(linuxfs::parseMountinfo(table), facts);
      table_ = std::move(table);
      built_ = true;
    }
    return drives_;
  }

 private:
  bool built_ = false;
  std::string table_;
  std::vector<Drive> drives_;
};

}  // namespace

std::unique_ptr<Volumes> systemVolumes() { return std::make_unique<LinuxVolumes>(); }

}  // namespace port
