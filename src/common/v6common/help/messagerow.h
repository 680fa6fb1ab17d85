// One row of the program folder's `messages` by its call code: the help
// window, the translated message boxes, the month names and the balloons
// all read their texts this way.
#pragma once

#include <optional>
#include <string>

#include "data/tableuse.h"

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace v6common {

struct MessageRow {
  std::string mesage;   // the main language's text
  std::string omesage;  // the second language's (may be empty)
};

// Looks `callcode` (at the tag's width of 10) up in order `callcode` of
// `messages`, opened and closed again unless it is open already (then its
// order and record are left as they were). Nothing when there is no such
// row, or, with `missing` Skip, no table.
std::optional<MessageRow> findMessage(const session::Store& vars, xbase::DataSession& data,
                                      const std::string& callcode, data::WhenMissing missing);

}  // namespace v6common
