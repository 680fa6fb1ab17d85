// Drives on Windows: the system's drive letters, their types and volume
// serial numbers.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cctype>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "port/volumes.h"

namespace port {

namespace {

std::wstring widened(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

char upperLetter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// No "insert a disk" box from the system while an empty drive is asked
// about; the previous mode is put back.
class QuietErrors {
 public:
  QuietErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &was_); }
  ~QuietErrors() { SetThreadErrorMode(was_, nullptr); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  DWORD was_ = 0;
};

class WindowsVolumes : public Volumes {
 public:
  int driveType(char letter) override {
    if (!present(letter)) return kNoDrive;
    wchar_t root[] = {static_cast<wchar_t>(upperLetter(letter)), L':', L'\\', L'\0'};
    return static_cast<int>(GetDriveTypeW(root));
  }

  std::string driveRoot(char letter) override {
    if (!present(letter)) return {};
    return std::string{upperLetter(letter), ':', '\\'};
  }

  std::optional<uint32_t> volumeSerial(const std::string& root) override {
    std::string r = root;
    if (r.size() == 1) r += ':';
    if (r.size() == 2 && r[1] == ':') r += '\\';
    // The call wants a root that ends in a separator.
    if (!r.empty() && r.back() != '\\' && r.back() != '/') r += '\\';
    std::wstring w = widened(r);
    DWORD serial = 0;
    QuietErrors quiet;
    if (!GetVolumeInformationW(w.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return std::nullopt;
    return static_cast<uint32_t>(serial);
  }

  char driveOf(const std::string& path) override { return hasDriveLetter(path) ? upperLetter(path[0]) : 0; }

  std::filesystem::path localPath(const std::string& path) override { return std::filesystem::path(widened(path)); }

 private:
  // Whether the system lists drive `letter` (GetLogicalDriveStringsW gives
  // "C:\", "D:\", ... each ended by a nul).
  static bool present(char letter) {
    letter = upperLetter(letter);
    if (letter < 'A' || letter > 'Z') return false;
    DWORD n = GetLogicalDriveStringsW(0, nullptr);
    if (n == 0) return false;
    std::vector<wchar_t> buf(n + 1, L'\0');
    DWORD got = GetLogicalDriveStringsW(n, buf.data());
    if (got == 0 || got > n) return false;
    for (const wchar_t* p = buf.data(); *p; p += wcslen(p) + 1)
      if (static_cast<wchar_t>(letter) == static_cast<wchar_t>(std::towupper(*p))) return true;
    return false;
  }
};

}  // namespace

std::unique_ptr<Volumes> systemVolumes() { return std::make_unique<WindowsVolumes>(); }

}  // namespace port

#endif  // _WIN32
