// Paths as the garden's tables store them ("D:\Photos\Rose.jpg",
// "\\server\share\Photos\", or this system's own "/media/anna/Disk/...")
// found on this computer. Databases made on Windows store names in any
// case, so every part of a stored path is matched whatever the case of
// its letters (all letters, not only a-z); the photo, video and photo date
// routines all find their files here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace v6common {

// The file or folder that stored `path` names, each of its parts found
// whatever its case. A path never leaves its drive's root ("E:\..\.." is
// E's root, as on Windows), and a path on a drive or share that is not
// there is not found.
std::optional<std::filesystem::path> findStoredPath(const std::string& path);

// The part of a stored path below its drive's root with "." and ".."
// taken as Windows takes them, never above the root ("\..\..\Thumbs\" is
// "\Thumbs\"): for a folder that is named before it is made. Separators
// are "\", a leading and a trailing one kept.
std::string belowRoot(std::string_view rest);

// Stored `path` as it would be on drive `letter` had its disk moved there:
// the same path below the drive's root ("D:\Videos\a.mp4" on E is
// "E:\Videos\a.mp4"). A path of this system counts from the mount point
// that holds it, or from the removable disk's mount point it names
// ("/media/USER/DISK/", "/run/media/USER/DISK/", "/mnt/DISK/") when that
// disk is gone. Empty for a network path and when there is no such drive.
std::string onOtherDrive(const std::string& path, char letter);

}  // namespace v6common
