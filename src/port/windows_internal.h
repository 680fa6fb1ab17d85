// Shared by the Windows sources of src/port: Windows errors as the generic
// errors the rest of the program knows, UTF-8 / UTF-16 text, names of
// devices, and access lists for this user alone.
#pragma once

#include <windows.h>

#include <sddl.h>

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "port/system.h"

namespace port {

std::error_code fromWin32(DWORD error);
inline std::error_code lastWin32Error() { return fromWin32(GetLastError()); }

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Paths that name a device or a pipe, refused by their name: Fifo, Device,
// or Regular for every other name.
FileKind kindByName(std::wstring w);

// ---- Files only this user may open ----------------------------------------

// A security descriptor to make a file or folder with, freed with it.
class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() {
    if (sd_) LocalFree(sd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Null when there is none.
  SECURITY_ATTRIBUTES* attributes() { return sd_ ? &sa_ : nullptr; }

 protected:
  // Takes a descriptor made by LocalAlloc (as the security functions do).
  void adopt(PSECURITY_DESCRIPTOR sd) {
    sd_ = sd;
    sa_.nLength = sizeof sa_;
    sa_.lpSecurityDescriptor = sd_;
    sa_.bInheritHandle = FALSE;
  }

 private:
  PSECURITY_DESCRIPTOR sd_ = nullptr;
  SECURITY_ATTRIBUTES sa_{};
};

// A protected access list granting this user alone full control: the
// Windows form of mode 0700 / 0600. None when the user could not be found:
// then nothing is made.
class OwnerOnly : public Descriptor {
 public:
  explicit OwnerOnly(bool folder) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD n = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &n);
    std::vector<BYTE> buf(n);
    LPWSTR sid = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (n && GetTokenInformation(token, TokenUser, buf.data(), n, &n) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid, &sid)) {
      std::wstring sddl = std::wstring(folder ? L"D:P(A;OICI;FA;;;" : L"D:P(A;;FA;;;") + sid + L")";
      if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr)) adopt(sd);
      LocalFree(sid);
    }
    CloseHandle(token);
  }
};

}  // namespace port
