#include "data/tableuse.h"

#include "xbase/datasession.h"

namespace data {

TableUse::TableUse(xbase::DataSession& s, const std::filesystem::path& folder, const std::string& name)
    : s_(s), name_(name), area_(s.find(name)), opened_(area_ == nullptr) {
  if (opened_) area_ = &s.use(folder, name);
}

TableUse::~TableUse() {
  if (opened_) s_.close(name_);
}

}  // namespace data
