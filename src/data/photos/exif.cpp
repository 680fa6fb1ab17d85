#include "data/photos/exif.h"

#include <mutex>
#include <stdexcept>

// exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace data::photos {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDateTime = "Exif.Image.DateTime";  // tag 306 (0x0132) of IFD0

// exiv2 writes its warnings about odd files to standard error; a damaged
// photo is reported through the result instead.
void quietLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

// The image read through a plain file: exiv2's own open() would take a
// name beginning "http://" or "ftp://" as an address and fetch it.
Exiv2::Image::AutoPtr openImage(const fs::path& image) {
  quietLibrary();
  std::error_code ec;
  if (!fs::is_regular_file(image, ec)) throw std::runtime_error("not a file: " + image.string());
  Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(image.string()));
  Exiv2::Image::AutoPtr img = Exiv2::ImageFactory::open(io);
  if (!img.get()) throw std::runtime_error("not an image: " + image.string());
  img->readMetadata();
  return img;
}

}  // namespace

std::optional<std::string> exifDateTime(const fs::path& image) {
  try {
    Exiv2::Image::AutoPtr img = openImage(image);
    Exiv2::ExifData& exif = img->exifData();
    auto it = exif.findKey(Exiv2::ExifKey(kDateTime));
    if (it == exif.end() || it->typeId() != Exiv2::asciiString) return std::nullopt;
    return it->toString();
  } catch (const Exiv2::AnyError& e) {
    throw std::runtime_error(std::string("cannot read the image: ") + e.what());
  }
}

void setExifDateTime(const fs::path& image, const std::string& text) {
  try {
    Exiv2::Image::AutoPtr img = openImage(image);
    img->exifData()[kDateTime] = text;
    img->writeMetadata();
  } catch (const Exiv2::AnyError& e) {
    throw std::runtime_error(std::string("cannot write the image's date: ") + e.what());
  }
}

}  // namespace data::photos

#pragma GCC diagnostic pop
