/*
 * Translates between drive letters, network shares and local folders by searching the list that
 * drives() supplies. Methods that take a path or root test for the network form first, then for a
 * drive letter, and treat the rest as local. Where shares or root folders nest, the longest match
 * wins. byLetter and byShare return pointers into the list, so their results are used at once and
 * not kept.
 */
#include "port/drivetable.h"

#include <cctype>

#include "port/separator.h"

namespace port {

namespace {

char upperLetter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool iequalPrefix(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// `text` begins with the folder `folder`: the whole of it, up to a separator.
bool inFolder(std::string_view text, std::string_view folder) {
  // The general test below would look for a separator after the "/", and so would reject "/home".
  if (folder == "/") return !text.empty() && text.front() == '/';
  // The separator check keeps "/mnt/data2" out of "/mnt/data".
  return text.substr(0, folder.size()) == folder && (text.size() == folder.size() || isSeparator(text[folder.size()]));
}

std::string withoutTrailingSeparators(std::string s) {
  while (s.size() > 1 && isSeparator(s.back())) s.pop_back();
  return s;
}

// `root` and the rest of a path written from it, with '/' between folders.
std::string underRoot(const std::string& root, std::string_view rest) {
  while (!rest.empty() && isSeparator(rest.front())) rest.remove_prefix(1);
  // One separator joins the parts: "/mnt/c" and "\a\b" give "/mnt/c/a/b", while root "/" gives
  // "/a/b".
  std::string out = root;
  if (out.empty() || out.back() != '/') out += '/';
  for (char c : rest) out += isSeparator(c) ? '/' : c;
  return out;
}

}  // namespace

std::string shareForm(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) out += isSeparator(c) ? '/' : c;
  // The server: from after the two leading separators to the next one.
  size_t end = out.find('/', 2);
  // Without a separator after the server, `end` is npos and the size check ends the loop.
  for (size_t i = 2; i < out.size() && i < end; ++i)
    out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  return out;
}

const Drive* DriveTable::byLetter(char letter) {
  letter = upperLetter(letter);
  for (const Drive& d : drives())
    if (d.letter == letter) return &d;
  return nullptr;
}

const Drive* DriveTable::byShare(const std::string& path, size_t* used) {
  std::string wanted = shareForm(path);
  const Drive* best = nullptr;
  for (const Drive& d : drives()) {
    if (d.share.empty() || !iequalPrefix(wanted, d.share)) continue;
    // The share must end where a folder name ends: "//srv/data" does not match "//srv/data2/x".
    if (wanted.size() > d.share.size() && wanted[d.share.size()] != '/') continue;
    if (!best || d.share.size() > best->share.size()) best = &d;
  }
  // shareForm swaps characters one for one, so this length also fits `path` as the caller wrote
  // it.
  if (best && used) *used = best->share.size();
  return best;
}

int DriveTable::driveType(char letter) {
  const Drive* d = byLetter(letter);
  return d ? d->type : kNoDrive;
}

std::string DriveTable::driveRoot(char letter) {
  const Drive* d = byLetter(letter);
  return d ? d->root : std::string();
}

std::optional<uint32_t> DriveTable::volumeSerial(const std::string& root) {
  if (isNetworkPath(root)) {
    std::string wanted = withoutTrailingSeparators(shareForm(root));
    // Equal lengths turn the prefix test into a comparison of the whole name, ignoring case. A
    // folder inside the share therefore gets no serial.
    for (const Drive& d : drives())
      if (!d.share.empty() && wanted.size() == d.share.size() && iequalPrefix(wanted, d.share)) return d.serial;
    return std::nullopt;
  }
  if (hasDriveLetter(root) || (root.size() == 1 && std::isalpha(static_cast<unsigned char>(root[0])))) {
    const Drive* d = byLetter(root[0]);
    return d ? d->serial : std::nullopt;
  }
  std::string wanted = withoutTrailingSeparators(root);
  for (const Drive& d : drives())
    if (d.root == wanted) return d.serial;
  return std::nullopt;
}

char DriveTable::driveOf(const std::string& path) {
  if (isNetworkPath(path)) return 0;
  if (hasDriveLetter(path)) return upperLetter(path[0]);
  // With drives at "/" and "/mnt/data", the path "/mnt/data/x" belongs to the second.
  const Drive* best = nullptr;
  for (const Drive& d : drives())
    if (inFolder(path, d.root) && (!best || d.root.size() > best->root.size())) best = &d;
  return best ? best->letter : 0;
}

std::filesystem::path DriveTable::localPath(const std::string& path) {
  if (isNetworkPath(path)) {
    size_t used = 0;
    // For share "//srv/data" at root "/mnt/d", "\\SRV\data\a.txt" has `used` = 10 and becomes
    // "/mnt/d/a.txt".
    if (const Drive* d = byShare(path, &used)) return underRoot(d->root, std::string_view(path).substr(used));
    return path;
  }
  if (hasDriveLetter(path)) {
    if (const Drive* d = byLetter(path[0])) return underRoot(d->root, std::string_view(path).substr(2));
    // A letter that no drive has leaves the path as it was, so callers get no sign that nothing
    // was translated.
    return path;
  }
  return path;
}

}  // namespace port
