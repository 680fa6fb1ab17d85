// Puts a work area back on the order and record it had, so that a look-up
// made on behalf of a screen does not move the screen's own position.
#pragma once

#include <cstdint>
#include <string>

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

// Shows deleted rows for as long as it lives, then restores the setting.
class ShowDeleted {
 public:
  explicit ShowDeleted(xbase::DataSession& s);
  ~ShowDeleted();
  ShowDeleted(const ShowDeleted&) = delete;
  ShowDeleted& operator=(const ShowDeleted&) = delete;

 private:
  xbase::DataSession& s_;
  bool was_;
};

}  // namespace data
