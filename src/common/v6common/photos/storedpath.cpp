#include "common/v6common/photos/storedpath.h"

#include <QString>
#include <vector>

#include "port/separator.h"
#include "port/system.h"
#include "port/volumes.h"

namespace v6common {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> partsOf(std::string_view rest) {
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the root
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : rest) {
    if (port::isSeparator(c)) flush();
    else part += c;
  }
  flush();
  return parts;
}

// Names compared as a person reads them: any case of any letter, composed
// or not.
QString folded(const std::string& name) {
  return QString::fromStdString(name).normalized(QString::NormalizationForm_C).toCaseFolded();
}

// The entry of folder `dir` called `name` in any case; empty when none is.
fs::path entry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  fs::path exact = dir / port::pathFromUtf8(name);
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  const QString want = folded(name);
  const fs::path listed = dir.empty() ? fs::path(".") : dir;
  for (auto it = fs::directory_iterator(listed, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (folded(port::utf8(it->path().filename())) == want) return dir / it->path().filename();
  return {};
}

struct Split {
  bool found = false;  // false: the drive or share is not there
  fs::path root;
  std::string rest;
};

// Where the path's drive starts on this system, and the rest below it.
Split split(const std::string& path) {
  port::Volumes& volumes = port::volumes();
  if (port::hasDriveLetter(path)) {
    const std::string root = volumes.driveRoot(path[0]);
    if (root.empty()) return {};
    return {true, port::pathFromUtf8(root), path.substr(2)};
  }
  if (port::isNetworkPath(path)) {
    const std::string local = port::utf8(volumes.localPath(path));
    if (!port::isNetworkPath(local)) {
      // The share's mount point is the root.
      const char letter = volumes.driveOf(local);
      const std::string root = letter ? volumes.driveRoot(letter) : std::string();
      if (!root.empty() && local.compare(0, root.size(), root) == 0)
        return {true, port::pathFromUtf8(root), local.substr(root.size())};
      return {true, fs::path("/"), local};
    }
#ifdef _WIN32
    // "\\server\share" is the root.
    size_t at = 2, seps = 0;
    for (; at < path.size(); ++at)
      if (port::isSeparator(path[at]) && ++seps == 2) break;
    return {true, port::pathFromUtf8(path.substr(0, at)), at < path.size() ? path.substr(at) : std::string()};
#else
    return {};  // no mount holds the share: it is not on this computer
#endif
  }
  if (!path.empty() && port::isSeparator(path[0])) {
#ifdef _WIN32
    return {true, fs::current_path().root_path(), path};
#else
    return {true, fs::path("/"), path};
#endif
  }
  return {true, fs::path(), path};  // relative to the current folder
}

// "/media/USER/DISK/rest", "/run/media/USER/DISK/rest", "/mnt/DISK/rest":
// the rest, when the path names such a mount point.
std::optional<std::string> belowRemovable(const std::string& path) {
  const std::vector<std::string> parts = partsOf(path);
  size_t skip = 0;
  if (parts.size() > 3 && parts[0] == "media") skip = 3;
  else if (parts.size() > 4 && parts[0] == "run" && parts[1] == "media") skip = 4;
  else if (parts.size() > 2 && parts[0] == "mnt") skip = 2;
  if (!skip) return std::nullopt;
  std::string rest;
  for (size_t i = skip; i < parts.size(); ++i) rest += "/" + parts[i];
  return rest;
}

}  // namespace

std::optional<fs::path> findStoredPath(const std::string& path) {
  if (path.empty()) return std::nullopt;
  Split s = split(path);
  if (!s.found) return std::nullopt;
  fs::path at = s.root;
  std::error_code ec;
  if (!at.empty() && !fs::exists(at, ec)) return std::nullopt;
  for (const std::string& part : partsOf(s.rest)) {
    at = entry(at, part);
    if (at.empty()) return std::nullopt;
  }
  if (at.empty()) return std::nullopt;
  return at;
}

std::string belowRoot(std::string_view rest) {
  std::string out;
  if (!rest.empty() && port::isSeparator(rest.front())) out += '\\';
  const std::vector<std::string> parts = partsOf(rest);
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  if (!parts.empty() && port::isSeparator(rest.back())) out += '\\';
  return out;
}

std::string onOtherDrive(const std::string& path, char letter) {
  if (port::isNetworkPath(path) || path.empty()) return {};
  if (port::hasDriveLetter(path)) return std::string(1, letter) + path.substr(1);
  port::Volumes& volumes = port::volumes();
  port::DrivePart where = port::splitDrive(volumes, path);
  std::string rest = where.rest;
  // A path on the system's own drive may name a removable disk that is gone.
  if (where.letter == 0 || volumes.driveRoot(where.letter) == "/")
    if (std::optional<std::string> below = belowRemovable(path)) rest = *below;
  std::string moved = port::onDrive(volumes, letter, rest);
  return moved == path ? std::string() : moved;
}

}  // namespace v6common
