/*
 * Stores a view's position, size and columns in one record, found by a key made of user number and
 * view name. Loading and saving go through the same key and search, so what one writes the other
 * finds. The columns share a single text field, written as "field:width" parts joined by
 * semicolons. A missing table means nothing stored when loading, but is created when saving.
 */
#include "data/viewprefs.h"

#include <cstdlib>

#include "data/layouts/layouts.h"
#include "data/tableuse.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace data {

namespace {

constexpr const char* kTable = "viewprefs";

// The name is put in upper case and padded or cut to ten characters: "orders" becomes "ORDERS" and
// four spaces. Names that differ only in case or after the tenth character give the same key.
std::string keyOf(double usercd, const std::string& name) {
  std::string n = xbase::upper(name);
  n.resize(10, ' ');
  return xbase::xbaseStr(usercd, 10, 0) + n;
}

// Leaves the area on the record found, which the callers then read or replace. A deleted record
// counts as not found.
bool seekPrefs(xbase::WorkArea& wa, double usercd, const std::string& name) {
  wa.setOrder("UCDxPNM");
  return wa.seekKeyBytes(keyOf(usercd, name), true) && !wa.deleted();
}

// Adds whole parts only, so a width is never cut short. With room 12, "code:8" takes 6 and
// ";name:20" would make 14, so the text stays "code:8".
std::string columnsText(const ViewPrefs& p, size_t room) {
  std::string text;
  for (const auto& [field, width] : p.columns) {
    std::string part = (text.empty() ? "" : ";") + field + ":" + std::to_string(width);
    if (text.size() + part.size() > room) break;
    text += part;
  }
  return text;
}

// Parts without a colon, or with nothing before it, are skipped; a width that does not start with
// a number becomes 0.
std::vector<std::pair<std::string, int>> parseColumns(std::string_view text) {
  std::vector<std::pair<std::string, int>> out;
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view part = text.substr(0, end);
    size_t colon = part.find(':');
    if (colon != std::string_view::npos && colon > 0)
      out.emplace_back(std::string(xbase::trim(part.substr(0, colon))),
                       std::atoi(std::string(part.substr(colon + 1)).c_str()));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace

std::optional<ViewPrefs> loadViewPrefs(xbase::DataSession& s, const std::filesystem::path& folder, double usercd,
                                       const std::string& name) {
  TableUse prefs(s, folder, kTable, WhenMissing::Skip);
  if (!prefs.available()) return std::nullopt;
  if (!seekPrefs(prefs.area(), usercd, name)) return std::nullopt;
  xbase::WorkArea& wa = prefs.area();
  ViewPrefs p;
  p.t = static_cast<int>(wa.get("t").num());
  p.l = static_cast<int>(wa.get("l").num());
  p.w = static_cast<int>(wa.get("w").num());
  p.h = static_cast<int>(wa.get("h").num());
  p.columns = parseColumns(xbase::trimRight(wa.get("columns").str()));
  return p;
}

void saveViewPrefs(xbase::DataSession& s, const std::filesystem::path& folder, double usercd, const std::string& name,
                   const ViewPrefs& p) {
  TableUse prefs(s, folder, kTable, WhenMissing::Create);
  xbase::WorkArea& wa = prefs.area();
  const size_t room = wa.table().field(wa.fieldIndex("columns")).width;
  std::vector<std::pair<std::string, xbase::Value>> values = {
      {"t", xbase::Value::number(p.t)}, {"l", xbase::Value::number(p.l)}, {"w", xbase::Value::number(p.w)},
      {"h", xbase::Value::number(p.h)}, {"columns", xbase::Value::text(columnsText(p, room))}};
  if (seekPrefs(wa, usercd, name)) {
    wa.replace(values);
    return;
  }
  // Only a new record needs the key's fields; a replaced one was found by them.
  values.emplace_back("usercd", xbase::Value::number(usercd));
  values.emplace_back("prefname", xbase::Value::text(name));
  wa.append(values);
}

}  // namespace data
