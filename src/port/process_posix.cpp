// The POSIX side of process.h.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "port/process.h"

extern char** environ;

namespace port {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

void closeFd(intptr_t& fd) {
  if (fd >= 0) ::close(static_cast<int>(fd));
  fd = -1;
}

}  // namespace

void Process::reset() {
  closeInput();
  closeFd(out_);
  if (pid_ != 0 && running()) {
    kill();
    wait();
  }
  pid_ = 0;
}

Process Process::start(const std::vector<std::string>& argv, Pipes pipes, std::error_code& ec) {
  ec.clear();
  Process p;
  if (argv.empty()) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return p;
  }
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  auto fail = [&](std::error_code e) {
    for (int fd : {in[0], in[1], out[0], out[1]})
      if (fd >= 0) ::close(fd);
    ec = e;
    return Process();
  };
  // Every end is close-on-exec: the child gets only what is moved onto
  // its standard streams, so another child never holds our ends open.
  if (pipes.input && ::pipe2(in, O_CLOEXEC) != 0) return fail(lastError());
  if (pipes.output && ::pipe2(out, O_CLOEXEC) != 0) return fail(lastError());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (pipes.input) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  if (pipes.output) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (pipes.mergeErrors) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail({rc, std::generic_category()});

  if (pipes.input) {
    ::close(in[0]);
    p.in_ = in[1];
  }
  if (pipes.output) {
    ::close(out[1]);
    p.out_ = out[0];
  }
  p.pid_ = pid;
  return p;
}

size_t Process::read(void* buf, size_t n, std::error_code& ec) {
  ec.clear();
  if (out_ < 0) return 0;
  for (;;) {
    ssize_t r = ::read(static_cast<int>(out_), buf, n);
    if (r >= 0) return static_cast<size_t>(r);
    if (errno == EINTR) continue;
    ec = lastError();
    return 0;
  }
}

bool Process::write(const void* buf, size_t n, std::error_code& ec) {
  ec.clear();
  if (in_ < 0) {
    ec = std::make_error_code(std::errc::broken_pipe);
    return false;
  }
  const char* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t r = ::write(static_cast<int>(in_), p, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      ec = lastError();
      return false;
    }
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

void Process::closeInput() { closeFd(in_); }

namespace {

int statusOf(int st) {
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

}  // namespace

bool Process::running() {
  if (pid_ == 0 || ended_) return false;
  int st = 0;
  pid_t r;
  do {
    r = ::waitpid(static_cast<pid_t>(pid_), &st, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return true;
  ended_ = true;
  status_ = r > 0 ? statusOf(st) : -1;
  return false;
}

int Process::wait() {
  if (pid_ == 0) return -1;
  if (ended_) return status_;
  int st = 0;
  pid_t r;
  do {
    r = ::waitpid(static_cast<pid_t>(pid_), &st, 0);
  } while (r < 0 && errno == EINTR);
  ended_ = true;
  status_ = r > 0 ? statusOf(st) : -1;
  return status_;
}

void Process::kill() {
  if (pid_ != 0 && !ended_) ::kill(static_cast<pid_t>(pid_), SIGKILL);
}

}  // namespace port
