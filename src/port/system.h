// Operating-system services beside files: the process id, private scratch
// folders, what kind of thing a path names and what file system holds it.
// Implemented in posix.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace port {

int processId();

struct Date {
  int year, month, day;  // 2024, 1-12, 1-31
};
// Today in the local time zone.
Date today();

// A new folder under `base` named `prefix` and a unique suffix, which only
// this user can enter (0700, made atomically).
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
// f_type on Linux).
FileSystemType fileSystemType(uint64_t nativeType);

}  // namespace port
