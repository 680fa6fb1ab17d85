// The remembered layouts of the read-only table views, one record per user
// and view name in the program folder's `viewprefs` (made when first
// needed).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xbase { class DataSession; }

namespace data {

struct ViewPrefs {
  int t = 0, l = 0, w = 0, h = 0;
  std::vector<std::pair<std::string, int>> columns;  // field and width, in the order shown
};

// The user's layout of view `name`; none when it was never stored.
std::optional<ViewPrefs> loadViewPrefs(xbase::DataSession& s, const std::filesystem::path& programFolder,
                                       double usercd, const std::string& name);
// Stores it, replacing the one stored before. Columns that do not fit the
// field are left out from the end.
void saveViewPrefs(xbase::DataSession& s, const std::filesystem::path& programFolder, double usercd,
                   const std::string& name, const ViewPrefs& prefs);

}  // namespace data
