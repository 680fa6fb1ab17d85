/*
 * Borrows a table already open in the session, or opens it and later closes it. A KeepPlace is
 * made only in the first case and opened_ set only in the second, so the destructor undoes just
 * what was done. After WhenMissing::Skip the area can be null, so available() has to be asked
 * before the table is used.
 */
#include "data/tableuse.h"

#include "data/layouts/layouts.h"
#include "data/place.h"

namespace data {

TableUse::TableUse(xbase::DataSession& data, const std::filesystem::path& folder, const std::string& name,
                   WhenMissing missing, const std::string& order)
    : data_(data), alias_(name) {
  if (xbase::WorkArea* open = data.find(name)) {
    wa_ = open;
    place_ = std::make_unique<KeepPlace>(*open);
  } else {
    if (!tableExists(folder, name)) {
      if (missing == WhenMissing::Skip) return;
      if (missing == WhenMissing::Create)
        if (const TableLayout* layout = findLayout(name)) createTable(folder, *layout);
    }
    wa_ = &data.use(folder, name);
    opened_ = true;
  }
  // Comes after KeepPlace has noted the old order, which would otherwise be lost.
  if (!order.empty()) wa_->setOrder(order);
}

TableUse::~TableUse() {
  place_.reset();
  if (opened_) {
    try {
      data_.close(alias_);
    } catch (...) {
      // Closing writes nothing a routine still needs; a destructor must not throw.
    }
  }
}

bool TableUse::seekKey(const std::string& key) {
  return wa_->seekKeyBytes(wa_->table().codepage().fromUtf8(key), true);
}

}  // namespace data
