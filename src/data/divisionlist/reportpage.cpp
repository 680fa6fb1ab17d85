#include "data/divisionlist/reportpage.h"

#include <cstdio>

#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace data {

namespace {

std::string textVar(const session::Store& vars, const char* name) {
  if (!vars.exists(name) || vars.isArray(name)) return {};
  const session::Value& v = vars.get(name);
  return v.isText() ? v.text() : std::string();
}

}  // namespace

std::string sessionDate(const session::Store& vars, std::chrono::year_month_day day) {
  std::string f(xbase::trim(textVar(vars, "datefmt")));
  for (char& c : f) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  const int y = static_cast<int>(day.year());
  const unsigned m = static_cast<unsigned>(day.month()), d = static_cast<unsigned>(day.day());
  char out[16];
  // Day first (BRITISH, FRENCH, DMY) unless the format says otherwise.
  if (f == "AMERICAN" || f == "MDY") std::snprintf(out, sizeof out, "%02u/%02u/%04d", m, d, y);
  else if (f == "USA") std::snprintf(out, sizeof out, "%02u-%02u-%04d", m, d, y);
  else if (f == "ANSI") std::snprintf(out, sizeof out, "%04d.%02u.%02u", y, m, d);
  else if (f == "JAPAN" || f == "TAIWAN" || f == "YMD") std::snprintf(out, sizeof out, "%04d/%02u/%02u", y, m, d);
  else if (f == "GERMAN") std::snprintf(out, sizeof out, "%02u.%02u.%04d", d, m, y);
  else if (f == "ITALIAN") std::snprintf(out, sizeof out, "%02u-%02u-%04d", d, m, y);
  else std::snprintf(out, sizeof out, "%02u/%02u/%04d", d, m, y);
  return out;
}

ReportHeading reportHeading(const session::Store& vars, std::chrono::year_month_day day) {
  // The stored name's padding is not printed.
  return {std::string(xbase::trimRight(textVar(vars, "genus"))), sessionDate(vars, day)};
}

int levelOfDisplay(std::string_view display) {
  size_t blanks = 0;
  while (blanks < display.size() && display[blanks] == ' ') ++blanks;
  return blanks >= 10 ? 3 : blanks >= 5 ? 2 : 1;
}

std::string ReportLine::text() const { return std::string(xbase::trim(display)); }

std::vector<ReportLine> reportLines(xbase::WorkArea& workfile) {
  std::vector<ReportLine> lines;
  for (workfile.goTop(); !workfile.eof(); workfile.skip()) {
    ReportLine l{workfile.get("divisionde").str(), workfile.get("strutext").str(), 1};
    l.level = levelOfDisplay(l.display);
    lines.push_back(std::move(l));
  }
  return lines;
}

ReportTables::ReportTables(xbase::DataSession& data, const std::filesystem::path& folder)
    : data_(data), hidden_(data.deletedHidden()) {
  data_.setDeletedHidden(true);
  try {
    for (const char* name : {"genstru", "gendata", "specdata"}) {
      if (data_.used(name)) continue;
      data_.use(folder, name);
      opened_.push_back(name);
    }
  } catch (...) {
    // A table that cannot be opened leaves none of the others open.
    for (const auto& name : opened_) data_.close(name);
    data_.setDeletedHidden(hidden_);
    throw;
  }
}

ReportTables::~ReportTables() {
  for (const auto& name : opened_) data_.close(name);
  data_.setDeletedHidden(hidden_);
}

}  // namespace data
