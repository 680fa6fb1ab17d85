// Keeping the session's tables as the screens left them: a work area's
// order and record, and the session's settings, put back after a look-up
// or a check made on the screens' behalf.
#pragma once

#include <cstdint>
#include <string>

#include "xbase/datasession.h"
#include "xbase/workarea.h"

namespace data {

class KeepPlace {
 public:
  explicit KeepPlace(xbase::WorkArea& wa);
  ~KeepPlace();
  KeepPlace(const KeepPlace&) = delete;
  KeepPlace& operator=(const KeepPlace&) = delete;

  // Keep the record the area stands on now; only the order is put back.
  void keepRecord() { keepRecord_ = true; }

 private:
  xbase::WorkArea& wa_;
  std::string order_;
  uint32_t recno_;
  bool eof_;
  bool keepRecord_ = false;
};

// A setting of the data session changed for as long as this lives, then
// put back as it was, however the scope is left.
template <bool (xbase::DataSession::*Get)() const, void (xbase::DataSession::*Set)(bool)>
class SessionSetting {
 public:
  SessionSetting(xbase::DataSession& s, bool value) : s_(s), was_((s.*Get)()) { (s_.*Set)(value); }
  ~SessionSetting() { (s_.*Set)(was_); }
  SessionSetting(const SessionSetting&) = delete;
  SessionSetting& operator=(const SessionSetting&) = delete;

 private:
  xbase::DataSession& s_;
  bool was_;
};

// Shows deleted rows for as long as it lives.
class ShowDeleted : public SessionSetting<&xbase::DataSession::deletedHidden, &xbase::DataSession::setDeletedHidden> {
 public:
  explicit ShowDeleted(xbase::DataSession& s) : SessionSetting(s, false) {}
};

// Whole-value text comparison for the length of a handler's checks; the
// session's prefix comparison is back when it goes, however the handler
// ended.
class WholeValueCompare : public SessionSetting<&xbase::DataSession::exact, &xbase::DataSession::setExact> {
 public:
  explicit WholeValueCompare(xbase::DataSession& s) : SessionSetting(s, true) {}
};

}  // namespace data
