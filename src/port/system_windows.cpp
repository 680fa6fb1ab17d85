// The Windows side of system.h: the process, its arguments, the date,
// private folders and kinds of files.
#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "port/file.h"
#include "port/internal.h"
#include "port/system.h"
#include "port/windows_internal.h"

namespace port {

int processId() { return static_cast<int>(GetCurrentProcessId()); }

// No such process: OpenProcess refuses the id as a bad parameter. One that
// may not be asked (another user's) is running. A process that ended with
// the status STILL_ACTIVE (259) passes for running too.
bool processAlive(int pid) {
  if (pid <= 0) return false;
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  bool alive = !GetExitCodeProcess(h, &code) || code == STILL_ACTIVE;
  CloseHandle(h);
  return alive;
}

const int kErrnoNoMedium = -1;
const int kErrnoQuota = -1;

std::filesystem::path executablePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return std::filesystem::path(buf.substr(0, n));
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::string> arguments(int argc, char** argv) {
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wide || n != argc) {
    if (wide) LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> args;
  for (int i = 0; i < n; ++i) args.push_back(narrow(wide[i]));
  LocalFree(wide);
  return args;
}

void useBinaryStandardStreams() {
  for (FILE* f : {stdin, stdout, stderr}) _setmode(_fileno(f), _O_BINARY);
}

void reportOversizeWritesAsErrors() {}

Date today() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay};
}

std::filesystem::path makePrivateFolder(const std::filesystem::path& base, const std::string& prefix,
                                        std::error_code& ec) {
  ec.clear();
  OwnerOnly owner(true);
  if (!owner.attributes()) {
    ec = std::make_error_code(std::errc::permission_denied);
    return {};
  }
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    std::filesystem::path p = base / pathFromUtf8(prefix + uniqueSuffix());
    if (CreateDirectoryW(p.wstring().c_str(), owner.attributes())) return p;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      ec = lastWin32Error();
      return {};
    }
  }
  ec = std::make_error_code(std::errc::file_exists);
  return {};
}

FileKind fileKind(const std::filesystem::path& path) {
  const std::wstring w = path.wstring();
  FileKind named = kindByName(w);
  if (named != FileKind::Regular) return named;
  DWORD attrs = GetFileAttributesW(w.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
  return attrs & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::Regular;
}

FileSystemType fileSystemType(uint64_t) { return {"local", false}; }

}  // namespace port
