// A shared table a routine needs for a moment: opened under its own name
// when it is not open (and closed again at the end), or else used where it
// stands and left in the order and on the record it had, so that a caller's
// own use of it is left alone.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "xbase/datasession.h"

namespace data {

class KeepPlace;

// What a missing table means to the routine.
enum class WhenMissing {
  Fail,    // error 1, as opening it would
  Skip,    // nothing to read: available() is false
  Create,  // made from its layout first (the program's own tables)
};

class TableUse {
 public:
  TableUse(xbase::DataSession& data, const std::filesystem::path& folder, const std::string& name,
           WhenMissing missing = WhenMissing::Fail, const std::string& order = {});
  ~TableUse();
  TableUse(const TableUse&) = delete;
  TableUse& operator=(const TableUse&) = delete;

  bool available() const { return wa_ != nullptr; }
  xbase::WorkArea& area() { return *wa_; }
  xbase::WorkArea& operator*() { return *wa_; }
  xbase::WorkArea* operator->() { return wa_; }

  // Looks `key` (text, as the tag's expression builds it) up as a whole key
  // in the active order.
  bool seekKey(const std::string& key);

 private:
  xbase::DataSession& data_;
  std::string alias_;
  xbase::WorkArea* wa_ = nullptr;
  bool opened_ = false;
  std::unique_ptr<KeepPlace> place_;
};

}  // namespace data
