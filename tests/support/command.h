// Running another program from a test: its exit status and everything it
// printed, standard error included.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace testsupport {

struct Ran {
  int status;  // exit status, or -1 when it did not exit normally
  std::string out;
};

inline Ran run(const std::string& cmd) {
  Ran r{-1, {}};
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// A path as one shell word (the test folders hold no quotes).
inline std::string quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace testsupport
