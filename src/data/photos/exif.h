// The Exif DateTime property of an image file (tag 306 of its first
// directory) as raw text, read and written with exiv2: the one place that
// opens image files for their properties. Turning the text into a date, and
// finding the file from a stored path, is getPicDate's (v6common/photos/picdate.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace data::photos {

// The tag's text. Nothing when the file has no such tag or the tag is not
// text. Throws std::runtime_error when the file cannot be read as an image
// (missing, not a regular file, damaged, of a kind exiv2 does not know).
// Only local files are opened, whatever the name looks like.
std::optional<std::string> exifDateTime(const std::filesystem::path& image);

// Writes the tag's text into the image file (as ASCII text).
void setExifDateTime(const std::filesystem::path& image, const std::string& text);

}  // namespace data::photos
