// Other programs started from this one: no shell in between, each argument
// passed as it is. The child's standard input and output can be pipes to
// this process; its standard error is this process's own unless merged
// into the output. Implemented in process_posix.cpp (posix_spawnp) and
// process_windows.cpp (CreateProcessW); process.cpp holds what they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace port {

class Process {
 public:
  struct Pipes {
    bool input = false;        // write() and closeInput() reach its standard input
    bool output = false;       // read() gives its standard output
    bool mergeErrors = false;  // and its standard error, in the same stream
  };

  // The exit status wait() gives for a process that kill() ended (what a
  // shell shows for SIGKILL).
  static constexpr int kKilled = 128 + 9;

  Process() = default;
  // A child still running is killed and waited for.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& o) noexcept;
  Process& operator=(Process&& o) noexcept;

  // Starts argv[0] (searched on PATH when it names no folder) with the
  // rest as its arguments, all UTF-8.
  static Process start(const std::vector<std::string>& argv, Pipes pipes, std::error_code& ec);

  bool started() const { return pid_ != 0; }
  int id() const { return static_cast<int>(pid_); }

  // Up to n bytes of its output; 0 once it has closed it.
  size_t read(void* buf, size_t n, std::error_code& ec);
  bool write(const void* buf, size_t n, std::error_code& ec);
  // Its standard input reaches its end.
  void closeInput();

  // False once it has ended (wait() then returns at once).
  bool running();
  // Waits for it to end: its exit status, or 128 + the signal that ended it.
  int wait();
  // Ends it at once (SIGKILL; TerminateProcess with kKilled).
  void kill();

 private:
  void reset();
  // Native values: a pid and descriptors on POSIX, HANDLEs on Windows.
  intptr_t pid_ = 0, handle_ = -1, in_ = -1, out_ = -1;
  bool ended_ = false;
  int status_ = -1;
};

}  // namespace port
