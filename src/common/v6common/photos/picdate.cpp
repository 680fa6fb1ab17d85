#include "common/v6common/photos/picdate.h"

#include <exception>

#include "common/v6common/photos/storedpath.h"
#include "data/photos/exif.h"
#include "xbase/value.h"

namespace v6common {

namespace fs = std::filesystem;

namespace {

// Digits to a number; -1 when any is not a digit.
int digits(std::string_view t) {
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

int32_t exifTextDate(std::string_view text) {
  if (text.size() < 10 || text[4] != ':' || text[7] != ':') return 0;
  int y = digits(text.substr(0, 4)), m = digits(text.substr(5, 2)), d = digits(text.substr(8, 2));
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
  int32_t jdn = xbase::julianDay(y, m, d);
  // 31 April and the like are no date.
  int cy, cm, cd;
  xbase::civilFromJulian(jdn, cy, cm, cd);
  return cy == y && cm == m && cd == d ? jdn : 0;
}

int32_t getPicDate(const std::string& path) {
  // Whatever goes wrong with the file, the photo simply has no date.
  try {
    std::optional<fs::path> file = findStoredPath(path);
    if (!file) return 0;
    std::optional<std::string> text = data::photos::exifDateTime(*file);
    return text ? exifTextDate(*text) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace v6common
