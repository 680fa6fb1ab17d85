// What is the same on every system: the volumes in use, and paths taken
// apart into drive and folder.
#include "port/volumes.h"

#include <cctype>
#include <memory>

#include "port/separator.h"

namespace port {

// Made by the platform's file (volumes_linux.cpp, volumes_windows.cpp).
std::unique_ptr<Volumes> systemVolumes();

namespace {

Volumes* installed = nullptr;

char upperLetter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// `root` and `rest` joined by one separator; the rest's separators as this
// system writes them.
std::string joined(std::string root, std::string_view rest) {
  while (!rest.empty() && isSeparator(rest.front())) rest.remove_prefix(1);
  if (!root.empty() && !isSeparator(root.back())) root += kSeparator;
  for (char c : rest) root += isSeparator(c) ? kSeparator : c;
  return root;
}

}  // namespace

Volumes& volumes() {
  if (installed) return *installed;
  static std::unique_ptr<Volumes> system = systemVolumes();
  return *system;
}

void setVolumes(Volumes* v) { installed = v; }

std::string serialText(uint32_t serial) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, serial >>= 4) out[static_cast<size_t>(i)] = digits[serial & 15];
  return out;
}

bool hasDriveLetter(std::string_view path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool isNetworkPath(std::string_view path) {
  return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

std::string onDrive(Volumes& v, char letter, std::string_view rest) {
  std::string root = v.driveRoot(letter);
  if (root.empty()) return {};
  return joined(std::move(root), rest);
}

DrivePart splitDrive(Volumes& v, const std::string& path) {
  if (isNetworkPath(path)) return {0, path};
  if (hasDriveLetter(path)) return {upperLetter(path[0]), path.substr(2)};
  char letter = v.driveOf(path);
  if (!letter) return {0, path};
  std::string root = v.driveRoot(letter);
  std::string rest = path.substr(std::min(root.size(), path.size()));
  if (rest.empty() || !isSeparator(rest.front())) rest.insert(rest.begin(), kSeparator);
  return {letter, rest};
}

std::vector<std::string> pathsOnDrive(Volumes& v, const std::string& path, char letter) {
  if (isNetworkPath(path) || path.empty()) return {};
  if (hasDriveLetter(path)) return {std::string(1, letter) + path.substr(1)};
  std::string root = v.driveRoot(letter);
  if (root.empty()) return {};
  std::vector<std::string> out;
  // Each separator of the path starts a shorter trailing part.
  for (size_t i = 0; i < path.size(); ++i) {
    if (!isSeparator(path[i]) || i + 1 >= path.size() || isSeparator(path[i + 1])) continue;
    std::string candidate = joined(root, std::string_view(path).substr(i + 1));
    if (candidate != path) out.push_back(std::move(candidate));
  }
  return out;
}

}  // namespace port
