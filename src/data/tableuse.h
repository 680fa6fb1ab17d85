// A shared table a routine needs for a moment: opened under its name when
// it is not open yet, and closed again afterwards only when it was opened
// here, so that a caller's own use of it is left alone.
#pragma once

#include <filesystem>
#include <string>

namespace xbase {
class DataSession;
class WorkArea;
}  // namespace xbase

namespace data {

class TableUse {
 public:
  TableUse(xbase::DataSession& s, const std::filesystem::path& folder, const std::string& name);
  ~TableUse();
  TableUse(const TableUse&) = delete;
  TableUse& operator=(const TableUse&) = delete;

  xbase::WorkArea& area() { return *area_; }
  xbase::WorkArea* operator->() { return area_; }
  bool openedHere() const { return opened_; }

 private:
  xbase::DataSession& s_;
  std::string name_;
  xbase::WorkArea* area_;
  bool opened_;
};

}  // namespace data
