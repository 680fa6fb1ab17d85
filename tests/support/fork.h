// Forked child processes for the data-layer tests, which run on Linux only
// (the engine's tests, which run on Windows too, use child.h).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace testsupport {

// Runs `body` in a child process, which exits 0 when it returns and 1 when it
// throws (the message goes to stderr). The child leaves through _exit so that
// nothing of the parent's (test state, temporary folders) is torn down twice.
inline pid_t spawn(const std::function<void()>& body) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int rc = 0;
    try {
      body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child %d: %s\n", static_cast<int>(::getpid()), e.what());
      rc = 1;
    }
    std::fflush(stderr);
    ::_exit(rc);
  }
  return pid;
}

// Waits for the child; its exit status, or 128 + the signal that ended it.
inline int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace testsupport
