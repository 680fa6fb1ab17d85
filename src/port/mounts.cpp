#include "port/mounts.h"

#include <algorithm>
#include <cctype>

namespace port::linuxfs {

namespace {

// Undoes the kernel's octal escapes (\040 blank, \011 tab, \012 newline,
// \134 backslash).
std::string unescaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && octal(s[i + 1]) && octal(s[i + 2]) && octal(s[i + 3])) {
      out += static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += s[i];
  }
  return out;
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool parseDevice(std::string_view text, unsigned& major, unsigned& minor) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
  auto number = [](std::string_view t, unsigned& out) {
    out = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + static_cast<unsigned>(c - '0');
    }
    return !t.empty();
  };
  return number(text.substr(0, colon), major) && number(text.substr(colon + 1), minor);
}

bool under(std::string_view path, std::string_view folder) {
  return path.substr(0, folder.size()) == folder && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The system's own folders, where no drive of the user's is mounted.
bool systemFolder(std::string_view mountPoint) {
  if (under(mountPoint, "/run/media")) return false;
  for (std::string_view f : {"/proc", "/sys", "/dev", "/run", "/boot", "/efi", "/snap", "/var/lib", "/var/snap"})
    if (under(mountPoint, f)) return true;
  return false;
}

// A network file system's source as a share: "//server/share" for SMB,
// "server:/export" (NFS, sshfs's "user@server:/folder") as "//server/export".
std::string shareOf(const std::string& source) {
  if (source.size() >= 2 && source[0] == '/' && source[1] == '/') return shareForm(source);
  size_t colon = source.find(":/");
  if (colon == std::string::npos || colon == 0) return {};
  std::string host = source.substr(0, colon);
  if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
  std::string path = source.substr(colon + 1);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return shareForm("//" + host + (path == "/" ? "" : path));
}

bool hexDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

uint32_t hexValue(std::string_view s) {
  uint32_t v = 0;
  for (char c : s) {
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

struct Candidate {
  Mount mount;
  Drive drive;
  int group;  // 0 the root, 1 fixed, 2 network, 3 removable and CDs
};

}  // namespace

std::vector<Mount> parseMountinfo(std::string_view text) {
  std::vector<Mount> out;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<std::string_view> w = words(line);
    auto dash = std::find(w.begin(), w.end(), std::string_view("-"));
    if (w.size() < 6 || dash == w.end() || dash - w.begin() < 6 || w.end() - dash < 3) continue;
    Mount m;
    if (!parseDevice(w[2], m.major, m.minor)) continue;
    m.root = unescaped(w[3]);
    m.mountPoint = unescaped(w[4]);
    m.fsType = unescaped(dash[1]);
    m.source = unescaped(dash[2]);
    if (m.mountPoint.empty() || m.mountPoint.front() != '/') continue;
    out.push_back(std::move(m));
  }
  return out;
}

bool isNetworkFileSystem(std::string_view t) {
  for (std::string_view n : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "lustre",
                             "gpfs", "9p", "davfs", "fuse.sshfs", "sshfs", "fuse.glusterfs", "fuse.rclone",
                             "fuse.davfs2"})
    if (t == n) return true;
  return false;
}

uint32_t hash32(std::string_view text, uint32_t seed) {
  uint32_t h = seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

uint32_t serialFromUuid(std::string_view uuid) {
  if (uuid.size() == 9 && uuid[4] == '-' && hexDigits(uuid.substr(0, 4)) && hexDigits(uuid.substr(5)))
    return (hexValue(uuid.substr(0, 4)) << 16) | hexValue(uuid.substr(5));
  if (uuid.size() == 16 && hexDigits(uuid)) return hexValue(uuid.substr(8));
  if (uuid.size() >= 8 && hexDigits(uuid.substr(0, 8))) return hexValue(uuid.substr(0, 8));
  return hash32(uuid);
}

std::vector<Drive> drivesFromMounts(const std::vector<Mount>& mounts, MountFacts& facts) {
  std::vector<const Mount*> visible;
  for (const Mount& m : mounts) {
    const bool isRoot = m.mountPoint == "/";
    const bool network = isNetworkFileSystem(m.fsType);
    const bool block = m.source.rfind("/dev/", 0) == 0;
    if (!isRoot && ((!network && !block) || systemFolder(m.mountPoint))) continue;
    // A network folder is not looked at: a share whose server is gone
    // would hold the whole list up.
    if (!network && !isRoot && !facts.isDirectory(m.mountPoint)) continue;
    // A later mount at the same place hides the earlier one.
    std::erase_if(visible, [&](const Mount* v) { return v->mountPoint == m.mountPoint; });
    visible.push_back(&m);
  }

  std::vector<Candidate> found;
  for (const Mount* mp : visible) {
    const Mount& m = *mp;
    const bool network = isNetworkFileSystem(m.fsType);
    // The same folder of a file system mounted twice is one drive.
    if (!network && std::any_of(found.begin(), found.end(), [&](const Candidate& c) {
          return c.mount.major == m.major && c.mount.minor == m.minor && c.mount.root == m.root &&
                 c.mount.source == m.source;
        }))
      continue;

    Candidate c;
    c.mount = m;
    c.drive.root = m.mountPoint;
    if (network) {
      c.drive.type = kRemote;
      c.drive.share = shareOf(m.source);
      c.drive.serial = hash32(c.drive.share.empty() ? m.source : c.drive.share);
      c.group = 2;
    } else {
      if (m.fsType == "iso9660" || m.fsType == "udf")
        c.drive.type = kCdRom;
      else
        c.drive.type = facts.removable(m) ? kRemovable : kFixed;
      uint32_t serial;
      if (std::optional<std::string> id = facts.uuid(m))
        serial = serialFromUuid(*id);
      else if (uint64_t fsid = facts.fsid(m))
        serial = static_cast<uint32_t>(fsid) ^ static_cast<uint32_t>(fsid >> 32);
      else
        serial = hash32(m.source + "|" + m.fsType);
      // Another folder of the file system than its top is a volume of its
      // own: its folders are written from there.
      if (m.root != "/") serial ^= hash32(m.root);
      c.drive.serial = serial;
      c.group = c.drive.type == kFixed ? 1 : 3;
    }
    if (m.mountPoint == "/") c.group = 0;
    found.push_back(std::move(c));
  }
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.group != b.group ? a.group < b.group : a.mount.mountPoint < b.mount.mountPoint;
  });
  std::vector<Drive> drives;
  char next = 'D';
  for (Candidate& c : found) {
    if (c.group == 0) {
      c.drive.letter = 'C';
    } else {
      if (next > 'Z') break;
      c.drive.letter = next++;
    }
    drives.push_back(std::move(c.drive));
  }
  return drives;
}

}  // namespace port::linuxfs
