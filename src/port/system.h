// Operating-system services beside files: the process id and whether a
// process is alive, the program's
// own file and arguments, paths from and to UTF-8 text, private scratch
// folders, what kind of thing a path names and what file system holds it.
// Implemented in system_posix.cpp and system_windows.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace port {

int processId();
// Whether a process with the id `pid` is running; false only when surely
// none is (one of another user's counts as running).
bool processAlive(int pid);

// errno values that only some platforms have (-1 elsewhere): no medium in
// the drive, disk quota exceeded.
extern const int kErrnoNoMedium;
extern const int kErrnoQuota;

// The running program's own file.
std::filesystem::path executablePath();

// The program's arguments (argv[0] first) in UTF-8: on Windows read from
// the wide command line, as argv holds them in the ANSI codepage.
std::vector<std::string> arguments(int argc, char** argv);

// Standard input, output and error pass bytes as they are (Windows would
// turn LF into CR LF in text mode).
void useBinaryStandardStreams();

// A write past the process's file-size limit fails like any other failed
// write instead of a signal ending the program mid-write (POSIX SIGXFSZ;
// nothing to do on Windows).
void reportOversizeWritesAsErrors();

// The program keeps path text in UTF-8. A path made from a std::string or
// turned into one goes through these: on Windows std::filesystem reads a
// narrow string in the ANSI codepage but writes UTF-8 into one, so a
// non-ASCII name would not survive the round trip. On POSIX both copy the
// bytes.
inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string utf8(const std::filesystem::path& p) {
  std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

struct Date {
  int year, month, day;  // 2024, 1-12, 1-31
};
// Today in the local time zone.
Date today();

// A new folder under `base` named `prefix` and a unique suffix, which only
// this user can enter (0700 on POSIX, a protected access list naming only
// this user on Windows; made atomically).
std::filesystem::path makePrivateFolder(const std::filesystem::path& base, const std::string& prefix,
                                        std::error_code& ec);

enum class FileKind { Missing, Regular, Directory, Fifo, Device, Socket, Other };
// What `path` names, symlinks followed.
FileKind fileKind(const std::filesystem::path& path);
// "a FIFO", "a folder", ... for messages.
const char* describe(FileKind kind);

struct FileSystemType {
  const char* name;         // "nfs", "cifs", ... or "local"
  bool marksAreRangeLocks;  // whole-file marks are byte-range locks there
};
// A file system by the type number the platform reports for it (statfs
// f_type on Linux; on Windows, where share modes hold on every file system,
// always local).
FileSystemType fileSystemType(uint64_t nativeType);

}  // namespace port
