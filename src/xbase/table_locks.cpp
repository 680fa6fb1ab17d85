// The lock scheme of a table: the share lock and open mark, and the
// header, record and file locks. FORMAT.md, "Locks".
#include "xbase/table.h"

#include <algorithm>

namespace xbase {

namespace {
// Lock scheme bases.
constexpr uint64_t kCdxLockBase = 0x7FFFFFFE;
constexpr uint64_t kCdxFilePool = 0x07FFFFFF;
constexpr uint64_t kFoxLockBase = 0x40000000;
constexpr uint64_t kFoxFilePool = 0x3FFFFFFD;
}  // namespace

bool Table::claim(bool exclusive) {
  // Sharing mode: every user of the table holds a lock on one byte past the
  // lock areas, shared for a shared open and exclusive for an exclusive one,
  // and the open mark that engines without that byte look at.
  bool got = exclusive ? file_.tryLock(kShareLockOffset, 1) : file_.tryLockShared(kShareLockOffset, 1);
  if (!got) return false;
  if (file_.markOpen(exclusive)) return true;
  file_.unlock(kShareLockOffset, 1);
  return false;
}

Table::LockRange Table::headerLockRange() const {
  if (hasStructuralIndexFlag()) return {kCdxLockBase, 1};
  return {kFoxLockBase, 1};
}

Table::LockRange Table::recordLockRange(uint32_t recno) const {
  if (hasStructuralIndexFlag()) return {kCdxLockBase - recno, 1};
  return {kFoxLockBase + header_.headerLength + static_cast<uint64_t>(recno - 1) * header_.recordLength, 1};
}

Table::LockRange Table::fileLockRange() const {
  if (hasStructuralIndexFlag()) return {kCdxLockBase - kCdxFilePool, kCdxFilePool};
  return {kFoxLockBase + 1, kFoxFilePool};
}

bool Table::lockRecord(uint32_t recno, int timeoutMs) {
  if (exclusive_ || fileLocked_ || recordLockedByUs(recno)) return true;
  LockRange r = recordLockRange(recno);
  if (!file_.lock(r.offset, r.length, timeoutMs)) return false;
  lockedRecords_.push_back(recno);
  return true;
}

void Table::unlockRecord(uint32_t recno) {
  auto it = std::find(lockedRecords_.begin(), lockedRecords_.end(), recno);
  if (it == lockedRecords_.end()) return;
  LockRange r = recordLockRange(recno);
  file_.unlock(r.offset, r.length);
  lockedRecords_.erase(it);
}

bool Table::recordLockedByUs(uint32_t recno) const {
  return std::find(lockedRecords_.begin(), lockedRecords_.end(), recno) != lockedRecords_.end();
}

bool Table::lockFile(int timeoutMs) {
  if (fileLocked_ || exclusive_) {
    fileLocked_ = true;
    return true;
  }
  // Our own record locks fall inside the file range; give them up first.
  while (!lockedRecords_.empty()) unlockRecord(lockedRecords_.back());
  LockRange r = fileLockRange();
  if (!file_.lock(r.offset, r.length, timeoutMs)) return false;
  fileLocked_ = true;
  return true;
}

void Table::unlockFile() {
  if (!fileLocked_) return;
  fileLocked_ = false;
  if (exclusive_) return;
  LockRange r = fileLockRange();
  file_.unlock(r.offset, r.length);
}

void Table::unlockAll() {
  while (!lockedRecords_.empty()) unlockRecord(lockedRecords_.back());
  unlockFile();
}

bool Table::lockHeader(int timeoutMs) {
  if (headerLocks_ > 0 || exclusive_) {
    ++headerLocks_;
    return true;
  }
  LockRange r = headerLockRange();
  if (!file_.lock(r.offset, r.length, timeoutMs)) return false;
  ++headerLocks_;
  return true;
}

void Table::unlockHeader() {
  if (headerLocks_ == 0) return;
  if (--headerLocks_ > 0 || exclusive_) return;
  LockRange r = headerLockRange();
  file_.unlock(r.offset, r.length);
}

}  // namespace xbase
