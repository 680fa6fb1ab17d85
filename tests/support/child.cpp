// Child roles of the test programs (child.h).
#include "support/child.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <stdexcept>
#include <thread>

#include "port/system.h"

namespace testsupport {

namespace {

std::map<std::string, ChildRole>& roles() {
  static std::map<std::string, ChildRole> r;
  return r;
}

}  // namespace

bool registerChildRole(const char* name, ChildRole role) {
  roles()[name] = role;
  return true;
}

bool runChildRole(int argc, char** argv, int& status) {
  if (argc < 3 || std::strcmp(argv[1], "--child") != 0) return false;
  std::vector<std::string> args = port::arguments(argc, argv);
  std::string name = args[2];
  args.erase(args.begin(), args.begin() + 3);
  auto it = roles().find(name);
  if (it == roles().end()) {
    std::fprintf(stderr, "no child role '%s'\n", name.c_str());
    status = 2;
    return true;
  }
  port::useBinaryStandardStreams();
  status = 0;
  try {
    it->second(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child %s (%d): %s\n", name.c_str(), port::processId(), e.what());
    status = 1;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return true;
}

Child Child::start(const std::string& role, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {port::utf8(port::executablePath()), "--child", role};
  argv.insert(argv.end(), args.begin(), args.end());
  std::error_code ec;
  Child c;
  // Under Wine on a busy machine a process now and then fails to start
  // (an I/O error from the emulated CreateProcess) and starts on a second
  // try; a child that truly cannot start fails every try.
  for (int attempt = 1;; ++attempt) {
    ec.clear();
    c.p_ = port::Process::start(argv, {.input = true, .output = true}, ec);
    if (!ec || attempt == 5 || ec == std::errc::invalid_argument || ec == std::errc::no_such_file_or_directory) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
  }
  if (ec) throw std::runtime_error("cannot start the child " + role + ": " + ec.message());
  return c;
}

bool Child::readLine(std::string& line) {
  for (;;) {
    size_t nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    char buf[4096];
    std::error_code ec;
    size_t n = p_.read(buf, sizeof buf, ec);
    if (n == 0) {
      if (buffered_.empty()) return false;
      line.swap(buffered_);
      buffered_.clear();
      return true;
    }
    buffered_.append(buf, n);
  }
}

void tell(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void waitForRelease() {
  while (std::fgetc(stdin) != EOF) {
  }
}

}  // namespace testsupport
