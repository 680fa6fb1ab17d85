// Small pictures made by the program itself, for the demo's photo folder
// and for tests: a flower of some colour on a leafy ground, as a JPEG.
#pragma once

#include <cstdint>
#include <filesystem>

namespace data::photos {

// Writes the picture (`width` by `height` pixels, its colours chosen by
// `seed`) to `path` as a JPEG without any Exif data. Throws
// std::runtime_error when the file cannot be written.
void writeSampleJpeg(const std::filesystem::path& path, uint32_t seed, int width = 96, int height = 72);

}  // namespace data::photos
