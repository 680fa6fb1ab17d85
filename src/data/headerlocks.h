// The header locks of several tables held together, so that rows written
// to all of them appear to a program that takes the same locks all at once
// or not at all. Taken in the order given (every writer of those tables
// takes them in one order, so none waits for another in a ring) and
// released in the reverse order however the scope is left.
#pragma once

#include <initializer_list>
#include <vector>

namespace xbase {
class Table;
class WorkArea;
}  // namespace xbase

namespace data {

class HeaderLocks {
 public:
  // Throws xbase::Error 108 (file in use) naming the table whose lock
  // could not be had in time; the locks taken before it are released.
  explicit HeaderLocks(std::initializer_list<xbase::WorkArea*> areas);
  ~HeaderLocks();
  HeaderLocks(const HeaderLocks&) = delete;
  HeaderLocks& operator=(const HeaderLocks&) = delete;

 private:
  void release();
  std::vector<xbase::Table*> held_;
};

}  // namespace data
