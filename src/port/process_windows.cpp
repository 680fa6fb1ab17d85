// The Windows side of process.h.
#include <mutex>

#include "port/process.h"
#include "port/windows_internal.h"

namespace port {

namespace {

HANDLE h(intptr_t v) { return reinterpret_cast<HANDLE>(v); }

void closeHandle(intptr_t& v) {
  if (v != -1) CloseHandle(h(v));
  v = -1;
}

// One argument as the C runtime's parser reads it back: quoted when it
// holds blanks or quotes, backslashes doubled only before a quote.
std::wstring quoteArgument(const std::wstring& a) {
  if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
  std::wstring q = L"\"";
  for (size_t i = 0;; ++i) {
    size_t slashes = 0;
    while (i < a.size() && a[i] == L'\\') {
      ++i;
      ++slashes;
    }
    if (i == a.size()) {
      q.append(slashes * 2, L'\\');
      break;
    }
    if (a[i] == L'"') {
      q.append(slashes * 2 + 1, L'\\');
    } else {
      q.append(slashes, L'\\');
    }
    q += a[i];
  }
  q += L'"';
  return q;
}

SECURITY_ATTRIBUTES inheritable() {
  SECURITY_ATTRIBUTES sa{};
  sa.nLength = sizeof sa;
  sa.bInheritHandle = TRUE;
  return sa;
}

// One of our standard streams as an inheritable handle for the child (NUL
// when we have none).
HANDLE inheritedStream(DWORD which) {
  HANDLE ours = GetStdHandle(which), copy = nullptr;
  if (ours && ours != INVALID_HANDLE_VALUE &&
      DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return copy;
  SECURITY_ATTRIBUTES sa = inheritable();
  return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0,
                     nullptr);
}

// A child inherits every inheritable handle there is when it starts; only
// those made for it exist while it does, so no child holds another's pipe
// open.
std::mutex startMutex;

}  // namespace

void Process::reset() {
  closeInput();
  closeHandle(out_);
  if (pid_ != 0 && running()) {
    kill();
    wait();
  }
  closeHandle(handle_);
  pid_ = 0;
}

Process Process::start(const std::vector<std::string>& argv, Pipes pipes, std::error_code& ec) {
  ec.clear();
  Process p;
  if (argv.empty()) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return p;
  }
  std::wstring command;
  for (const std::string& a : argv) {
    if (!command.empty()) command += L' ';
    command += quoteArgument(widen(a));
  }

  std::lock_guard<std::mutex> g(startMutex);
  SECURITY_ATTRIBUTES sa = inheritable();
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
  auto closeAll = [&] {
    for (HANDLE x : {inRead, inWrite, outRead, outWrite})
      if (x) CloseHandle(x);
  };
  if ((pipes.input && !CreatePipe(&inRead, &inWrite, &sa, 0)) ||
      (pipes.output && !CreatePipe(&outRead, &outWrite, &sa, 0))) {
    ec = lastWin32Error();
    closeAll();
    return p;
  }
  // Our ends stay ours.
  if (inWrite) SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  if (outRead) SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  std::vector<HANDLE> copies;
  auto stream = [&](HANDLE piped, DWORD which) {
    if (piped) return piped;
    copies.push_back(inheritedStream(which));
    return copies.back();
  };
  si.hStdInput = stream(inRead, STD_INPUT_HANDLE);
  si.hStdOutput = stream(outWrite, STD_OUTPUT_HANDLE);
  si.hStdError = stream(pipes.output && pipes.mergeErrors ? outWrite : nullptr, STD_ERROR_HANDLE);

  PROCESS_INFORMATION pi{};
  BOOL ok = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  DWORD error = GetLastError();
  for (HANDLE c : copies)
    if (c && c != INVALID_HANDLE_VALUE) CloseHandle(c);
  // The child's ends are the child's now.
  if (inRead) CloseHandle(inRead);
  if (outWrite) CloseHandle(outWrite);
  inRead = outWrite = nullptr;
  if (!ok) {
    ec = fromWin32(error);
    closeAll();
    return p;
  }
  CloseHandle(pi.hThread);
  p.pid_ = static_cast<intptr_t>(pi.dwProcessId);
  p.handle_ = reinterpret_cast<intptr_t>(pi.hProcess);
  if (inWrite) p.in_ = reinterpret_cast<intptr_t>(inWrite);
  if (outRead) p.out_ = reinterpret_cast<intptr_t>(outRead);
  return p;
}

size_t Process::read(void* buf, size_t n, std::error_code& ec) {
  ec.clear();
  if (out_ == -1) return 0;
  DWORD got = 0;
  if (ReadFile(h(out_), buf, static_cast<DWORD>(n), &got, nullptr)) return got;
  DWORD e = GetLastError();
  if (e != ERROR_BROKEN_PIPE) ec = fromWin32(e);
  return 0;
}

bool Process::write(const void* buf, size_t n, std::error_code& ec) {
  ec.clear();
  if (in_ == -1) {
    ec = std::make_error_code(std::errc::broken_pipe);
    return false;
  }
  const char* p = static_cast<const char*>(buf);
  while (n > 0) {
    DWORD put = 0;
    if (!WriteFile(h(in_), p, static_cast<DWORD>(n), &put, nullptr)) {
      ec = lastWin32Error();
      return false;
    }
    p += put;
    n -= put;
  }
  return true;
}

void Process::closeInput() { closeHandle(in_); }

bool Process::running() {
  if (pid_ == 0 || ended_) return false;
  if (WaitForSingleObject(h(handle_), 0) == WAIT_TIMEOUT) return true;
  wait();  // it has ended: this only collects its status
  return false;
}

int Process::wait() {
  if (pid_ == 0) return -1;
  if (ended_) return status_;
  WaitForSingleObject(h(handle_), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(h(handle_), &code);
  ended_ = true;
  status_ = static_cast<int>(code);
  return status_;
}

void Process::kill() {
  if (pid_ != 0 && !ended_) TerminateProcess(h(handle_), kKilled);
}

}  // namespace port
