/*
 * Opens the colour table just long enough to find scheme 1 and turn its twelve numbers into four
 * colours.
 */
#include "common/v6common/framework/mycolors.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/tableuse.h"
#include "xbase/datasession.h"

namespace v6common {

namespace {

QColor colour(xbase::WorkArea& wa, int n) {
  // Column names are made of the letter and the number, such as "r2". Values are rounded and held
  // to 0 to 255, so 300 becomes 255.
  auto part = [&](const char* c) {
    return std::clamp(static_cast<int>(std::lround(wa.get(c + std::to_string(n)).num())), 0, 255);
  };
  return QColor(part("r"), part("g"), part("b"));
}

}  // namespace

std::optional<ColourScheme> schemeOne(xbase::DataSession& data, const std::filesystem::path& folder) {
  data::TableUse t(data, folder, "mycolors", data::WhenMissing::Skip, "schemeno");
  if (!t.available() || !t->seek(xbase::Value::number(1), true)) return std::nullopt;
  return ColourScheme{colour(*t, 1), colour(*t, 2), colour(*t, 3), colour(*t, 4)};
}

}  // namespace v6common
