// Volumes answered from a list of drives, each with its letter, type,
// serial, the folder it starts at and, for a network share, the share's
// name. The Linux volumes are such a list made from the mounts; a test
// makes its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/volumes.h"

namespace port {

struct Drive {
  char letter = 0;                // 'C' ... 'Z'
  int type = kFixed;
  std::optional<uint32_t> serial;
  std::string root;               // the folder the drive starts at, no trailing separator but for "/"
  std::string share;              // a network drive's "//server/share", server in lower case
};

class DriveTable : public Volumes {
 public:
  int driveType(char letter) override;
  std::string driveRoot(char letter) override;
  std::optional<uint32_t> volumeSerial(const std::string& root) override;
  char driveOf(const std::string& path) override;
  std::filesystem::path localPath(const std::string& path) override;

 protected:
  // The drives as they are now, in letter order.
  virtual const std::vector<Drive>& drives() = 0;

 private:
  const Drive* byLetter(char letter);
  // The network drive whose share `path` (written "\\server\share\..." or
  // "//server/share/...") is in, the longest share first; and the length of
  // the share's part of `path`.
  const Drive* byShare(const std::string& path, size_t* used);
};

// A DriveTable of drives given once.
class FixedDrives : public DriveTable {
 public:
  explicit FixedDrives(std::vector<Drive> drives) : drives_(std::move(drives)) {}

 protected:
  const std::vector<Drive>& drives() override { return drives_; }

 private:
  std::vector<Drive> drives_;
};

// "//server/share/folder" from "\\Server\share\folder" (separators forward,
// the server in lower case), as the network drives' shares are written.
std::string shareForm(std::string_view path);

}  // namespace port
