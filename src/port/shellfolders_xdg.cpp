// Special folders on XDG desktops: the base folders from the environment
// and the user folders from user-dirs.dirs, as xdg-user-dir reads them.
#include <cstdlib>
#include <fstream>
#include <string>

#include "port/shellfolders.h"

namespace port {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string home() { return env("HOME"); }

std::string withoutTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// An absolute folder from the environment, else the default below home.
std::string base(const char* var, const char* below) {
  std::string v = env(var);
  if (!v.empty() && v[0] == '/') return withoutTrailingSlash(v);
  std::string h = home();
  return h.empty() ? std::string() : h + "/" + below;
}

// XDG_name_DIR from user-dirs.dirs: "$HOME/..." or an absolute path, in
// double quotes. Empty when not set there.
std::string userDir(const std::string& name) {
  std::ifstream in(base("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string line, key = "XDG_" + name + "_DIR=";
  std::string found;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string v = line.substr(start + key.size());
    if (v.size() < 2 || v.front() != '"') continue;
    size_t close = v.find('"', 1);
    if (close == std::string::npos) continue;
    v = v.substr(1, close - 1);
    if (v.rfind("$HOME", 0) == 0) v = home() + v.substr(5);
    else if (v.empty() || v[0] != '/') continue;
    found = withoutTrailingSlash(v);  // the last setting wins
  }
  return found;
}

}  // namespace

std::string shellFolder(int number) {
  switch (number) {
    case kFolderPersonal: {
      std::string d = userDir("DOCUMENTS");
      return d.empty() ? withoutTrailingSlash(home()) : d;
    }
    case kFolderDesktop: {
      std::string d = userDir("DESKTOP");
      return d.empty() ? base("", "Desktop") : d;
    }
    case kFolderAppData:
      return base("XDG_CONFIG_HOME", ".config");
    case kFolderLocalAppData:
      return base("XDG_DATA_HOME", ".local/share");
    case kFolderCommonAppData: {
      std::string dirs = env("XDG_DATA_DIRS");
      std::string first = dirs.substr(0, dirs.find(':'));
      return !first.empty() && first[0] == '/' ? withoutTrailingSlash(first) : std::string("/usr/local/share");
    }
    default:
      return {};
  }
}

}  // namespace port
