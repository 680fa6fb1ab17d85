// Special folders on Windows: the shell's known folders, by the special
// folder numbers the suite stores.
#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "port/shellfolders.h"

namespace port {

namespace {

std::string utf8(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string s(static_cast<size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  return s;
}

const KNOWNFOLDERID* knownFolder(int number) {
  switch (number) {
    case kFolderPersonal: return &FOLDERID_Documents;
    case kFolderDesktop: return &FOLDERID_Desktop;
    case kFolderAppData: return &FOLDERID_RoamingAppData;
    case kFolderLocalAppData: return &FOLDERID_LocalAppData;
    case kFolderCommonAppData: return &FOLDERID_ProgramData;
    default: return nullptr;
  }
}

}  // namespace

std::string shellFolder(int number) {
  if (const KNOWNFOLDERID* id = knownFolder(number)) {
    PWSTR path = nullptr;
    HRESULT hr = SHGetKnownFolderPath(*id, KF_FLAG_DEFAULT, nullptr, &path);
    std::string out = SUCCEEDED(hr) && path ? utf8(path) : std::string();
    CoTaskMemFree(path);  // also when the call failed
    return out;
  }
  // Any other special folder by its number.
  wchar_t buf[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, number, nullptr, SHGFP_TYPE_CURRENT, buf))) return {};
  return utf8(buf);
}

}  // namespace port
#endif
