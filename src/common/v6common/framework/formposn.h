// The table `formposn` of the program folder: one record per user and
// screen with the window's remembered place, its balloon help and
// predictive entry settings and the user's font for that screen.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "common/v6common/framework/windowplace.h"

namespace xbase { class DataSession; }

namespace v6common {

struct FormposnRecord {
  StoredPlace place;
  bool balloons = false;
  bool usepredict = false;
  std::string userfont;  // as stored, blanks included
  double userfontsz = 0;
  bool userfontbo = false;
};

// The name a screen's record is kept under: every variant of the screen
// family KR100S30 shares "KR100S30".
QString foldedScreenName(const QString& name);

// The key of tag UCDxFNM: the user number right-aligned in 10 characters,
// then the screen name in the field's 8.
std::string formposnKey(double usercd, const QString& name);

// The record of `usercd` and `name`; none when there is none. A missing
// table is made first (it is the program's own).
std::optional<FormposnRecord> readFormposn(xbase::DataSession& data, const std::filesystem::path& folder,
                                           double usercd, const QString& name);

// Writes the place (and, when given, the balloon and predictive entry
// settings) into the record of `usercd` and `name`, adding it when missing.
struct ScreenSettings {
  bool balloons = false;
  bool usepredict = false;
};
void storeFormposn(xbase::DataSession& data, const std::filesystem::path& folder, double usercd,
                   const QString& name, const StoredPlace& place, std::optional<ScreenSettings> settings);

}  // namespace v6common
