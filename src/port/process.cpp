// What both platforms' processes share (process.h).
#include "port/process.h"

#include <utility>

namespace port {

Process::~Process() { reset(); }

Process::Process(Process&& o) noexcept { *this = std::move(o); }

Process& Process::operator=(Process&& o) noexcept {
  if (this != &o) {
    reset();
    pid_ = o.pid_;
    handle_ = o.handle_;
    in_ = o.in_;
    out_ = o.out_;
    ended_ = o.ended_;
    status_ = o.status_;
    o.pid_ = 0;
    o.handle_ = o.in_ = o.out_ = -1;
  }
  return *this;
}

}  // namespace port
