// Drives and volumes as the suite knows them: a drive has a letter, a type
// and the serial number of the volume in it, so that a folder on a drive
// that was re-lettered (or a removable disk put in another slot) is found
// again by its serial.
//
// On Windows a drive is what the system calls one ("D:\"), and a network
// folder is written "\\server\share\...". On Linux a drive is a mounted file
// system: "/" is always C, the other disks and network shares take D to Z in
// a fixed order (see README, "Drives on Linux"); a path written with a drive
// letter or as "\\server\share\..." is found through the mount it names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace port {

// Drive type codes, as the system reports them and the suite stores them.
enum DriveType : int {
  kUnknownDrive = 0,
  kNoDrive = 1,     // no such drive
  kRemovable = 2,   // a flash disk or card
  kFixed = 3,
  kRemote = 4,      // a network share
  kCdRom = 5,
  kRamDisk = 6,
};

class Volumes {
 public:
  virtual ~Volumes() = default;

  // The type of drive `letter` (any case); kNoDrive when there is none.
  virtual int driveType(char letter) = 0;
  // Where drive `letter` starts ("D:\", or a mount point); empty when
  // there is no such drive.
  virtual std::string driveRoot(char letter) = 0;
  // The serial number of the volume at `root`: a drive root ("D:\", "D:",
  // a mount point) or a network share ("\\server\share\"). Nothing when it
  // cannot be read.
  virtual std::optional<uint32_t> volumeSerial(const std::string& root) = 0;
  // The letter (upper case) of the drive that holds `path`; 0 when none
  // does (a network path, or no drive at all).
  virtual char driveOf(const std::string& path) = 0;
  // `path` as the suite writes it (UTF-8, with a drive letter, as a network
  // path, or native) as this system opens it.
  virtual std::filesystem::path localPath(const std::string& path) = 0;
};

// The volumes in use: the system's, unless a test installed its own.
Volumes& volumes();
// Installs `v` (not owned) in place of the system's; nullptr puts the
// system's back.
void setVolumes(Volumes* v);

// A serial as the suite writes it: 8 upper-case hex digits.
std::string serialText(uint32_t serial);

// A path with a drive letter ("D:\..." or "D:/..."), not a network path.
bool hasDriveLetter(std::string_view path);
// A network path ("\\server\..." or "//server/...").
bool isNetworkPath(std::string_view path);

// The folder `rest` (written from the drive's root, "\Photos\") on drive
// `letter`: "E:\Photos\" on Windows, the mount point and the folder on
// Linux. Empty when there is no such drive.
std::string onDrive(Volumes& v, char letter, std::string_view rest);

// Where `path` splits into its drive and the rest written from that
// drive's root (beginning with a separator).
struct DrivePart {
  char letter = 0;  // 0: the path is on no drive
  std::string rest;
};
DrivePart splitDrive(Volumes& v, const std::string& path);

// The names `path` may have on drive `letter` when its drive changed: for a
// path with a drive letter, the same path with the other letter; for a
// path of this system that the drive no longer holds, the path's trailing
// parts from the file name upwards under the drive's root, shortest last.
std::vector<std::string> pathsOnDrive(Volumes& v, const std::string& path, char letter);

}  // namespace port
