// The date a photo was taken, as a date of the program: getPicDate finds the
// file from a stored path and reads the date out of the DateTime text that
// data/photos/exif.h fetches from the file (that header opens the files).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace v6common {

// The date of the image's Exif DateTime property (Julian day number), the
// time of day left out; 0, the empty date, when the file has no such
// property, its text does not begin "YYYY:MM:DD" with a real date, or the
// file cannot be read as an image.
int32_t getPicDate(const std::string& path);

// The date a DateTime text begins with, 0 when it is not in that form.
int32_t exifTextDate(std::string_view text);

}  // namespace v6common
