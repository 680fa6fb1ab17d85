// The date a photo's file says it was taken: the Exif DateTime property
// (tag 306 of the image's first directory), read and written with exiv2.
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
