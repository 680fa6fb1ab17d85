// The Windows side of file.h. Files are opened with CreateFileW
// on the path's UTF-16 form, and the share mode of the open is its open
// mark; byte-range locks are LockFileEx / UnlockFileEx at the offsets the
// POSIX build uses. FORMAT.md, "Locks".
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "port/file.h"
#include "port/internal.h"
#include "port/system.h"
#include "port/windows_internal.h"

namespace port {

std::error_code fromWin32(DWORD error) {
  using std::errc;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return std::make_error_code(errc::no_such_file_or_directory);
    case ERROR_DIRECTORY: return std::make_error_code(errc::not_a_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return std::make_error_code(errc::permission_denied);
    case ERROR_WRITE_PROTECT: return std::make_error_code(errc::read_only_file_system);
    case ERROR_SHARING_VIOLATION: return std::make_error_code(errc::device_or_resource_busy);
    case ERROR_LOCK_VIOLATION: return std::make_error_code(errc::resource_unavailable_try_again);
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_UNRECOGNIZED_VOLUME: return std::make_error_code(errc::no_such_device);
    case ERROR_FILENAME_EXCED_RANGE: return std::make_error_code(errc::filename_too_long);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER: return std::make_error_code(errc::invalid_argument);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::make_error_code(errc::no_space_on_device);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::make_error_code(errc::file_exists);
    case ERROR_INVALID_HANDLE: return std::make_error_code(errc::bad_file_descriptor);
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return std::make_error_code(errc::broken_pipe);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return std::make_error_code(errc::not_enough_memory);
    default: return std::make_error_code(errc::io_error);
  }
}

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), s.data(), n, nullptr, nullptr);
  return s;
}

namespace {

HANDLE handleOf(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

OVERLAPPED at(uint64_t off) {
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(off);
  ov.OffsetHigh = static_cast<DWORD>(off >> 32);
  return ov;
}

// ---- Names that are not files ---------------------------------------------

wchar_t upperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

bool startsWithNoCase(const std::wstring& s, std::wstring_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (upperAscii(s[i]) != upperAscii(prefix[i])) return false;
  return true;
}

}  // namespace

// Paths that name a device or a pipe: the \\.\ namespace, and the DOS
// device names (CON, NUL.TXT, COM1, ...) that Windows finds in every folder.
// Opening one can block or act, so it is refused by its name.
FileKind kindByName(std::wstring w) {
  std::replace(w.begin(), w.end(), L'/', L'\\');
  if (startsWithNoCase(w, L"\\\\.\\PIPE\\")) return FileKind::Fifo;
  if (startsWithNoCase(w, L"\\\\.\\") || startsWithNoCase(w, L"\\\\?\\GLOBALROOT")) return FileKind::Device;
  size_t slash = w.find_last_of(L"\\:");
  std::wstring name = slash == std::wstring::npos ? w : w.substr(slash + 1);
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  for (wchar_t& c : name) c = upperAscii(c);
  for (const wchar_t* d : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
    if (name == d) return FileKind::Device;
  if (name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) && name[3] >= L'1' &&
      name[3] <= L'9')
    return FileKind::Device;
  return FileKind::Regular;
}

namespace {

// ---- Locks ------------------------------------------------------------------

// Windows neither converts a lock's mode nor lets one handle's ranges
// overlap, and a range is unlocked only as it was locked; POSIX does all
// three. So each handle's ranges are kept here, with the share mode it was
// opened with.
struct Held {
  uint64_t off, len;
  LockMode mode;
};
struct HandleState {
  bool exclusive = false;
  std::vector<Held> locks;
};

std::mutex stateMutex;
std::unordered_map<HANDLE, HandleState>& states() {
  static std::unordered_map<HANDLE, HandleState> s;
  return s;
}

bool rawLock(HANDLE h, uint64_t off, uint64_t len, LockMode mode, std::error_code& ec) {
  OVERLAPPED ov = at(off);
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == LockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(h, flags, 0, static_cast<DWORD>(len), static_cast<DWORD>(len >> 32), &ov)) return true;
  DWORD e = GetLastError();
  if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) ec = fromWin32(e);
  return false;
}

void rawUnlock(HANDLE h, uint64_t off, uint64_t len) {
  OVERLAPPED ov = at(off);
  UnlockFileEx(h, 0, static_cast<DWORD>(len), static_cast<DWORD>(len >> 32), &ov);
}

std::vector<Held>::iterator findHeld(HandleState& st, uint64_t off, uint64_t len) {
  return std::find_if(st.locks.begin(), st.locks.end(), [&](const Held& x) { return x.off == off && x.len == len; });
}

// Windows locks are mandatory: bytes another handle holds exclusively can
// be neither read nor written through ours. Only the memo file's byte 0
// lies inside data (the lock other engines take while they hand out
// blocks); an access that meets it waits as the memo lock itself does.
constexpr auto kLockedDataWait = std::chrono::seconds(5);

bool waitOutLock(std::chrono::steady_clock::time_point& deadline, int& pause) {
  auto now = std::chrono::steady_clock::now();
  if (deadline == std::chrono::steady_clock::time_point{}) deadline = now + kLockedDataWait;
  if (now >= deadline) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  pause = std::min(pause * 2, 20);
  return true;
}

}  // namespace

struct Native {
  static HANDLE handle(const File& f) { return handleOf(f.h_); }
  static File adopt(HANDLE h) {
    File f;
    f.h_ = reinterpret_cast<intptr_t>(h);
    return f;
  }
};

namespace {

HANDLE handle(const File& f) { return Native::handle(f); }

// CreateFileW on a path already checked, refusing what is not on a disk
// (a pipe or device behind a name that looked like a file's).
File openChecked(const std::wstring& w, Access access, Disposition disp, Share share, SECURITY_ATTRIBUTES* sa,
                 std::error_code& ec) {
  DWORD desired = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // Shared: what the suite's other programs open with. Exclusive lets
  // others open the file for reading only: every open to write fails. As
  // with flock on POSIX a plain reader is not kept out; a reading engine of
  // the family is, by the table's share lock. Deletion is allowed so that
  // whoever holds an old memo or index exclusively can remove it (a table
  // made anew).
  DWORD shareMode = share == Share::Exclusive ? FILE_SHARE_READ | FILE_SHARE_DELETE : FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD creation = disp == Disposition::OpenExisting ? OPEN_EXISTING
                   : disp == Disposition::OpenOrCreate ? OPEN_ALWAYS
                                                        : CREATE_NEW;
  HANDLE h = CreateFileW(w.c_str(), desired, shareMode, sa, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    ec = lastWin32Error();
    return File();
  }
  DWORD type = GetFileType(h);
  if (type != FILE_TYPE_DISK) {
    CloseHandle(h);
    ec = notRegular(type == FILE_TYPE_PIPE ? FileKind::Fifo : FileKind::Device);
    return File();
  }
  {
    std::lock_guard<std::mutex> g(stateMutex);
    states()[h] = HandleState{share == Share::Exclusive, {}};
  }
  return Native::adopt(h);
}

// The access list of the regular file `like`, to make a file with (none
// when there is none to copy).
class AccessOf : public Descriptor {
 public:
  explicit AccessOf(const std::filesystem::path& like) {
    if (like.empty() || fileKind(like) != FileKind::Regular) return;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const std::wstring w = like.wstring();
    if (GetNamedSecurityInfoW(w.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &sd) == ERROR_SUCCESS)
      adopt(sd);
  }
};

}  // namespace

// ---- File -------------------------------------------------------------------

File File::open(const std::filesystem::path& path, Access access, Disposition disp, std::error_code& ec,
                Visibility vis, Share share) {
  ec.clear();
  const std::wstring w = path.wstring();
  FileKind named = kindByName(w);
  if (named != FileKind::Regular) {
    ec = notRegular(named);
    return File();
  }
  DWORD attrs = GetFileAttributesW(w.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if (disp == Disposition::CreateNew) {
      ec = std::make_error_code(std::errc::file_exists);
      return File();
    }
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
      ec = std::make_error_code(std::errc::is_a_directory);
      return File();
    }
  }
  OwnerOnly owner(false);
  SECURITY_ATTRIBUTES* sa = nullptr;
  if (vis == Visibility::OwnerOnly && disp != Disposition::OpenExisting) {
    sa = owner.attributes();
    if (!sa) {
      ec = std::make_error_code(std::errc::permission_denied);
      return File();
    }
  }
  return openChecked(w, access, disp, share, sa, ec);
}

// Made with the access list of `like`, or with none given, which a new
// file takes from its folder; the owner is whoever makes it.
File File::createUnique(const std::filesystem::path& folder, const std::string& prefix,
                        const std::filesystem::path& like, std::filesystem::path& made, std::error_code& ec) {
  ec.clear();
  AccessOf access(like);
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    std::filesystem::path p = folder / pathFromUtf8(prefix + uniqueSuffix());
    File f = openChecked(p.wstring(), Access::ReadWrite, Disposition::CreateNew, Share::Shared, access.attributes(), ec);
    if (ec == std::errc::file_exists) continue;
    if (!ec) made = p;
    return f;
  }
  ec = std::make_error_code(std::errc::file_exists);
  return File();
}

void File::close() {
  if (h_ == kNone) return;
  HANDLE h = handle(*this);
  {
    std::lock_guard<std::mutex> g(stateMutex);
    states().erase(h);
  }
  CloseHandle(h);  // gives up every lock of the handle
  h_ = kNone;
}

uint64_t File::size(std::error_code& ec) const {
  ec.clear();
  LARGE_INTEGER n;
  if (!GetFileSizeEx(handle(*this), &n)) {
    ec = lastWin32Error();
    return 0;
  }
  return static_cast<uint64_t>(n.QuadPart);
}

size_t File::readAt(uint64_t off, void* buf, size_t n, std::error_code& ec) const {
  ec.clear();
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  std::chrono::steady_clock::time_point deadline{};
  int pause = 1;
  while (done < n) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
    DWORD got = 0;
    OVERLAPPED ov = at(off + done);
    if (!ReadFile(handle(*this), p + done, want, &got, &ov)) {
      DWORD e = GetLastError();
      if (e == ERROR_HANDLE_EOF) break;
      if (e == ERROR_LOCK_VIOLATION && waitOutLock(deadline, pause)) continue;
      ec = fromWin32(e);
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool File::writeAt(uint64_t off, const void* buf, size_t n, std::error_code& ec) {
  ec.clear();
  beforeWrite();
  size_t done = 0;
  auto* p = static_cast<const char*>(buf);
  std::chrono::steady_clock::time_point deadline{};
  int pause = 1;
  while (done < n) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
    DWORD put = 0;
    OVERLAPPED ov = at(off + done);
    if (!WriteFile(handle(*this), p + done, want, &put, &ov)) {
      DWORD e = GetLastError();
      if (e == ERROR_LOCK_VIOLATION && waitOutLock(deadline, pause)) continue;
      ec = fromWin32(e);
      return false;
    }
    if (put == 0) {
      ec = std::make_error_code(std::errc::no_space_on_device);
      return false;
    }
    done += put;
  }
  return true;
}

bool File::truncate(uint64_t len, std::error_code& ec) {
  ec.clear();
  beforeWrite();
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(len);
  if (SetFilePointerEx(handle(*this), to, nullptr, FILE_BEGIN) && SetEndOfFile(handle(*this))) return true;
  ec = lastWin32Error();
  return false;
}

void File::sync() { FlushFileBuffers(handle(*this)); }

bool File::syncAll(std::error_code& ec) {
  ec.clear();
  if (FlushFileBuffers(handle(*this))) return true;
  ec = lastWin32Error();
  return false;
}

bool File::tryLock(uint64_t off, uint64_t len, LockMode mode, std::error_code& ec) {
  ec.clear();
  HANDLE h = handle(*this);
  std::lock_guard<std::mutex> g(stateMutex);
  HandleState& st = states()[h];
  auto held = findHeld(st, off, len);
  if (held == st.locks.end()) {
    if (!rawLock(h, off, len, mode, ec)) return false;
    st.locks.push_back({off, len, mode});
    return true;
  }
  if (held->mode == mode) return true;
  // A change of mode: the old lock goes first, and comes back if the new
  // one is refused.
  rawUnlock(h, off, len);
  if (rawLock(h, off, len, mode, ec)) {
    held->mode = mode;
    return true;
  }
  std::error_code again;
  if (!rawLock(h, off, len, held->mode, again)) st.locks.erase(held);
  return false;
}

void File::unlock(uint64_t off, uint64_t len) {
  HANDLE h = handle(*this);
  std::lock_guard<std::mutex> g(stateMutex);
  std::vector<Held>& locks = states()[h].locks;
  for (auto it = locks.begin(); it != locks.end();) {
    if (it->off >= off && it->off + it->len <= off + len) {
      rawUnlock(h, it->off, it->len);
      it = locks.erase(it);
    } else {
      ++it;
    }
  }
}

bool File::lockedByOther(uint64_t off, uint64_t len) const {
  HANDLE h = handle(*this);
  std::lock_guard<std::mutex> g(stateMutex);
  HandleState& st = states()[h];
  auto held = findHeld(st, off, len);
  if (held != st.locks.end() && held->mode == LockMode::Exclusive) return false;
  // Windows has no query: an exclusive lock taken and given back at once
  // says whether anyone else holds any part of the range.
  if (held != st.locks.end()) rawUnlock(h, off, len);
  std::error_code ec;
  bool free = rawLock(h, off, len, LockMode::Exclusive, ec);
  if (free) rawUnlock(h, off, len);
  if (held != st.locks.end() && !rawLock(h, off, len, LockMode::Shared, ec)) st.locks.erase(held);
  return !free;
}

bool File::tryMark(LockMode mode, std::error_code& ec) {
  ec.clear();
  std::lock_guard<std::mutex> g(stateMutex);
  if (mode == LockMode::Exclusive && !states()[handle(*this)].exclusive) {
    ec = std::make_error_code(std::errc::operation_not_permitted);
    return false;
  }
  return true;
}

void File::unmark() {}

bool File::marksAreRangeLocks() const { return false; }

std::string readHead(const std::filesystem::path& path, size_t n, std::error_code& ec) {
  ec.clear();
  const std::wstring w = path.wstring();
  FileKind named = kindByName(w);
  if (named != FileKind::Regular) {
    ec = notRegular(named);
    return {};
  }
  // The name itself, not what a link or junction there leads to; a folder
  // opens too, to be told apart.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    ec = lastWin32Error();
    return {};
  }
  File f = Native::adopt(h);
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) {
    ec = lastWin32Error();
    return {};
  }
  bool reparse = tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
  if (reparse && (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
    ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
  }
  if (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    ec = std::make_error_code(std::errc::is_a_directory);
    return {};
  }
  if (GetFileType(h) != FILE_TYPE_DISK) {
    ec = notRegular(FileKind::Device);
    return {};
  }
  if (reparse) {
    // Another kind of reparse point (a file kept in the cloud, say) is
    // read through its file system.
    f.close();
    h = CreateFileW(w.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      ec = lastWin32Error();
      return {};
    }
    f = Native::adopt(h);
  }
  std::string head(n, '\0');
  head.resize(f.readAt(0, head.data(), n, ec));
  return head;
}

// A folder's handle flushed: the file system writes its entries out.
bool syncFolder(const std::filesystem::path& folder, std::error_code& ec) {
  ec.clear();
  const std::wstring w = folder.wstring();
  HANDLE h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    ec = lastWin32Error();
    return false;
  }
  bool synced = FlushFileBuffers(h);
  if (!synced) ec = lastWin32Error();
  CloseHandle(h);
  return synced;
}

// ---- Mapping ----------------------------------------------------------------

// No file is mapped on Windows, and the engine reads instead: Windows
// refuses to change the length of a file while any process has a view of
// it (Wine even to grow it), and a shared table's index is cut by whoever
// rebuilds it while the others have it open.
Mapping Mapping::map(const File&, uint64_t) { return Mapping(); }

void Mapping::reset() {
  data_ = nullptr;
  size_ = 0;
}

}  // namespace port
