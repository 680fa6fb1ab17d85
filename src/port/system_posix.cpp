// The POSIX (Linux) side of system.h: the process, its arguments, the date,
// private folders and kinds of files.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "port/file.h"
#include "port/internal.h"
#include "port/system.h"

namespace port {

namespace {
std::error_code lastError() { return {errno, std::generic_category()}; }
}  // namespace

int processId() { return static_cast<int>(::getpid()); }

// Signal 0 only asks whether the process exists; EPERM says it does.
bool processAlive(int pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH); }

const int kErrnoNoMedium = ENOMEDIUM;
const int kErrnoQuota = EDQUOT;

std::filesystem::path executablePath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

std::vector<std::string> arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void useBinaryStandardStreams() {}

void reportOversizeWritesAsErrors() { std::signal(SIGXFSZ, SIG_IGN); }

Date today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {1900 + tm.tm_year, tm.tm_mon + 1, tm.tm_mday};
}

std::filesystem::path makePrivateFolder(const std::filesystem::path& base, const std::string& prefix,
                                        std::error_code& ec) {
  ec.clear();
  std::string tmpl = (base / (prefix + "XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    ec = lastError();
    return {};
  }
  return std::filesystem::path(buf.data());
}

FileKind fileKind(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  return kindOf(st.st_mode);
}

FileSystemType fileSystemType(uint64_t nativeType) {
  // Where flock(2) is carried to the server as a byte-range lock over the
  // whole file (the kernel's emulation for NFS, SMB/CIFS since 5.5, 9P and
  // AFS).
  struct Known {
    uint64_t magic;
    FileSystemType type;
  };
  static const Known known[] = {
      {0x6969, {"nfs", true}},         {0x517B, {"smbfs", true}},    {0xFF534D42, {"cifs", true}},
      {0xFE534D42, {"smb2", true}},    {0x01021997, {"9p", true}},   {0x5346414F, {"afs", true}},
      {0x6B414653, {"afs", true}},     {0xEF53, {"ext4", false}},    {0x01021994, {"tmpfs", false}},
      {0x58465342, {"xfs", false}},    {0x9123683E, {"btrfs", false}}, {0x794C7630, {"overlay", false}},
  };
  for (const Known& k : known)
    if (k.magic == nativeType) return k.type;
  return {"local", false};
}

}  // namespace port
