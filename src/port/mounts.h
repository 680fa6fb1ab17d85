// Linux drives from the mount table (/proc/self/mountinfo): which mounts
// are drives, their types and serials, and the letters they take.
//
// Drives: "/" always, every file system on a block device and every
// network file system, except those mounted in the system's own folders
// (/proc, /sys, /dev, /run but /run/media, /boot, /efi, /snap, /var/lib,
// /var/snap), mounts of a single file and mounts hidden under a later
// mount at the same place. Letters: C for "/", then D onwards for the
// fixed disks, then the network shares, then the removable disks and CDs,
// each group in the order of their mount points; drives beyond Z get none.
// So a disk keeps its letter while the same disks are mounted, and putting
// in a stick moves no fixed disk or share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/drivetable.h"

namespace port::linuxfs {

struct Mount {
  unsigned major = 0, minor = 0;  // the device of the file system
  std::string root;               // the folder of the file system mounted
  std::string mountPoint;
  std::string fsType;
  std::string source;
};

// The mounts in the order listed; lines that do not parse are left out.
// The octal escapes of names (\040 for a blank) are undone.
std::vector<Mount> parseMountinfo(std::string_view text);

// What the drive list needs to know about a mount beyond the table.
class MountFacts {
 public:
  virtual ~MountFacts() = default;
  virtual bool isDirectory(const std::string& path) = 0;
  // The block device's `removable` flag (a partition's is its disk's).
  virtual bool removable(const Mount& m) = 0;
  // The file system's UUID or serial as the system lists it
  // (/dev/disk/by-uuid), when it has one.
  virtual std::optional<std::string> uuid(const Mount& m) = 0;
  // The file system's identifier (statfs f_fsid); 0 when it has none.
  virtual uint64_t fsid(const Mount& m) = 0;
};

std::vector<Drive> drivesFromMounts(const std::vector<Mount>& mounts, MountFacts& facts);

bool isNetworkFileSystem(std::string_view fsType);

// The serial a UUID stands for: "1234-ABCD" (FAT, exFAT) is that number as
// the system that made it shows it, 16 hex digits (NTFS) the low half, a
// longer UUID its first 8 digits; anything else a hash of it.
uint32_t serialFromUuid(std::string_view uuid);

// A 32-bit FNV-1a hash, for names that stand in for a serial.
uint32_t hash32(std::string_view text, uint32_t seed = 2166136261u);

}  // namespace port::linuxfs
