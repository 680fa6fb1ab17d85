#include "data/headerlocks.h"

#include "xbase/error.h"
#include "xbase/workarea.h"

namespace data {

HeaderLocks::HeaderLocks(std::initializer_list<xbase::WorkArea*> areas) {
  for (xbase::WorkArea* wa : areas) {
    xbase::Table& t = wa->table();
    if (!t.lockHeader()) {
      release();
      throw xbase::Error(xbase::kFileLocked, "file is in use by another", t.name());
    }
    held_.push_back(&t);
  }
}

HeaderLocks::~HeaderLocks() { release(); }

void HeaderLocks::release() {
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) (*it)->unlockHeader();
  held_.clear();
}

}  // namespace data
