// Running another program from a test: its exit status and everything it
// printed, standard error included. No shell runs in between (there is
// none alike on every platform): the command is split into words at blanks,
// a word in single quotes taken as it stands.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "port/process.h"
#include "port/system.h"

namespace testsupport {

struct Ran {
  int status;  // exit status, 128 + the signal that ended it, or -1 when it did not start
  std::string out;
};

inline std::vector<std::string> words(const std::string& cmd) {
  std::vector<std::string> w;
  std::string cur;
  bool inWord = false, quoted = false;
  for (char c : cmd) {
    if (quoted) {
      if (c == '\'') quoted = false;
      else cur += c;
    } else if (c == '\'') {
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) w.push_back(cur);
      cur.clear();
      inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (inWord) w.push_back(cur);
  return w;
}

// The program in argv[0] with the other words as its arguments.
inline Ran run(const std::vector<std::string>& argv) {
  Ran r{-1, {}};
  std::error_code ec;
  port::Process p = port::Process::start(argv, {.output = true, .mergeErrors = true}, ec);
  if (ec) {
    r.out = "cannot start " + (argv.empty() ? std::string() : argv[0]) + ": " + ec.message();
    return r;
  }
  char buf[4096];
  while (size_t n = p.read(buf, sizeof buf, ec)) r.out.append(buf, n);
  r.status = p.wait();
  return r;
}

inline Ran run(const std::string& cmd) { return run(words(cmd)); }

// The command run by the POSIX shell, for the Linux-only tests that need
// its syntax (a ulimit, environment assignments, nested quotes).
inline Ran runShell(const std::string& cmd) { return run(std::vector<std::string>{"/bin/sh", "-c", cmd}); }

// A path as one word of a command (the test folders hold no quotes).
inline std::string quote(const std::filesystem::path& p) { return "'" + port::utf8(p) + "'"; }

}  // namespace testsupport
