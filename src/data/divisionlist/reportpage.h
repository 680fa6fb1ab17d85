// What the hierarchy report kr019r01 prints, apart from how it is laid out:
// its heading (the genus and the date) and its lines, one per row of the
// working table `workfile` that buildWorkfile (reportrows.h) made.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace session { class Store; }
namespace xbase {
class DataSession;
class WorkArea;
}  // namespace xbase

namespace data {

struct ReportHeading {
  std::string genus;  // the session's `genus`, without its padding
  std::string date;   // `day` in the session's date format
};

// The heading of the report printed on `day`.
ReportHeading reportHeading(const session::Store& vars, std::chrono::year_month_day day);

// A date as the session writes dates: the format named by `datefmt`
// (BRITISH, AMERICAN, GERMAN ...; British when unknown), with four-digit
// years.
std::string sessionDate(const session::Store& vars, std::chrono::year_month_day day);

struct ReportLine {
  std::string display;  // `divisionde`: the node's text, indented by its level
  std::string notes;    // `strutext`
  int level = 1;        // from the indentation

  // The node's text without its indentation and padding.
  std::string text() const;
};

// Every row of the working table, from its first, in its current order.
std::vector<ReportLine> reportLines(xbase::WorkArea& workfile);

// The level of a display text by its indentation: 10 blanks or more is
// level 3, 5 or more level 2.
int levelOfDisplay(std::string_view display);

// The tables the report needs (`genstru`, `gendata`, `specdata`), opened
// from `folder` for the time being when they are not open already, with
// deleted rows hidden meanwhile; those it opened are closed again.
class ReportTables {
 public:
  ReportTables(xbase::DataSession& data, const std::filesystem::path& folder);
  ~ReportTables();
  ReportTables(const ReportTables&) = delete;
  ReportTables& operator=(const ReportTables&) = delete;

 private:
  xbase::DataSession& data_;
  bool hidden_;
  std::vector<std::string> opened_;
};

}  // namespace data
