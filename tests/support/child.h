// Child processes for the tests that share files between programs. A test
// program runs again as a child in one of its roles: `PROGRAM --child ROLE
// ARG...` runs the role registered under that name (TEST_CHILD_ROLE)
// instead of the tests. The child's standard output is a pipe to the
// parent, which reads it a line at a time (tell()); its standard input is a
// pipe the parent closes to let it go on (release(), waitForRelease()).
// It exits 0 when the role returns and 1 when it throws (the message goes
// to standard error). Nothing of the parent's memory is shared, so it
// works alike on every platform.
#pragma once

#include <string>
#include <vector>

#include "port/process.h"

namespace testsupport {

using ChildRole = void (*)(const std::vector<std::string>& args);

// Makes `role` known under `name`; returns true (for a static initialiser).
bool registerChildRole(const char* name, ChildRole role);

// Defines and registers a role; its body sees `args`.
#define TEST_CHILD_ROLE(name)                                                          \
  void childRole_##name(const std::vector<std::string>& args);                         \
  [[maybe_unused]] const bool childRoleKnown_##name =                                  \
      ::testsupport::registerChildRole(#name, childRole_##name);                       \
  void childRole_##name([[maybe_unused]] const std::vector<std::string>& args)

// Run by the test programs' main: when the arguments ask for a role, runs
// it and sets `status` to the exit status; false when they do not.
bool runChildRole(int argc, char** argv, int& status);

class Child {
 public:
  // Starts this program again in `role`.
  static Child start(const std::string& role, const std::vector<std::string>& args = {});

  // The next line the child told (its end of line removed); false once
  // its output has ended.
  bool readLine(std::string& line);
  // The child's waitForRelease() returns.
  void release() { p_.closeInput(); }
  int id() const { return p_.id(); }
  bool running() { return p_.running(); }
  int wait() { return p_.wait(); }
  void kill() { p_.kill(); }

 private:
  port::Process p_;
  std::string buffered_;
};

// In a child: one line to the parent, sent at once.
void tell(const std::string& line);
// In a child: waits until the parent releases it (or has gone).
void waitForRelease();

}  // namespace testsupport
