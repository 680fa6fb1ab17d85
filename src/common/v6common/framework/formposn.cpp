/*
 * Finds a user's record for a screen, reads it into a plain struct, or updates or adds it. Reading
 * and storing open the table for the length of the one call and seek with the same key, built by
 * formposnKey in the layout of the tag named at opening. The key and the stored screen name must
 * be cut to the same width, or a record just added would not be found again.
 */
#include "common/v6common/framework/formposn.h"

#include <cmath>
#include <utility>
#include <vector>

#include "data/tableuse.h"
#include "xbase/datasession.h"

namespace v6common {

namespace {

constexpr const char* kTable = "formposn";
constexpr const char* kOrder = "UCDxFNM";
constexpr int kNameWidth = 8;

}  // namespace

QString foldedScreenName(const QString& name) {
  return name.left(8) == QLatin1String("KR100S30") ? QString("KR100S30") : name;
}

// User 42 and "CF498S01" give eight blanks, "42" and then the name, 18 characters in all. Names
// that differ only after the eighth character share a key.
std::string formposnKey(double usercd, const QString& name) {
  std::string number = std::to_string(static_cast<long long>(std::llround(usercd)));
  if (number.size() > 10) number = std::string(10, '*');  // as Str() shows a number too wide
  std::string key = std::string(10 - number.size(), ' ') + number;
  std::string screen = name.left(kNameWidth).toStdString();
  screen.resize(kNameWidth, ' ');
  return key + screen;
}

std::optional<FormposnRecord> readFormposn(xbase::DataSession& data, const std::filesystem::path& folder,
                                           double usercd, const QString& name) {
  data::TableUse t(data, folder, kTable, data::WhenMissing::Create, kOrder);
  if (!t.seekKey(formposnKey(usercd, name))) return std::nullopt;
  FormposnRecord r;
  auto number = [&](const char* f) { return static_cast<int>(std::lround(t->get(f).num())); };
  r.place = {number("t"), number("l"), number("w"), number("h")};
  r.balloons = t->get("balloons").boolean();
  r.usepredict = t->get("usepredict").boolean();
  r.userfont = t->get("userfont").str();
  r.userfontsz = t->get("userfontsz").num();
  r.userfontbo = t->get("userfontbo").boolean();
  return r;
}

void storeFormposn(xbase::DataSession& data, const std::filesystem::path& folder, double usercd,
                   const QString& name, const StoredPlace& place, std::optional<ScreenSettings> settings) {
  data::TableUse t(data, folder, kTable, data::WhenMissing::Create, kOrder);
  using xbase::Value;
  std::vector<std::pair<std::string, Value>> values{{"t", Value::number(place.t)},
                                                    {"l", Value::number(place.l)},
                                                    {"w", Value::number(place.w)},
                                                    {"h", Value::number(place.h)}};
  // Without settings the two flags stay out of the write, so a caller that knows only a place need
  // not invent them.
  if (settings) {
    values.emplace_back("balloons", Value::logical(settings->balloons));
    values.emplace_back("usepredict", Value::logical(settings->usepredict));
  }
  // A record that was found already carries its user and name, so these two are added to the
  // values only for a new one.
  if (t.seekKey(formposnKey(usercd, name))) {
    t->replace(values);
    return;
  }
  values.emplace_back("usercd", Value::number(usercd));
  values.emplace_back("formname", Value::text(name.left(kNameWidth).toStdString()));
  t->append(values);
}

}  // namespace v6common
