// Small text files the user hands the program (the settings file, a
// script): read whole, and only when they are regular files of a sane size,
// so that a device, a FIFO or a folder named by mistake is refused at once
// instead of being waited on or read without end.
#pragma once

#include <cstddef>
#include <string>

namespace start {

inline constexpr size_t kMaxTextFileBytes = 1 << 20;

// Reads `path` into `text`. False with `problem` set (naming the file as
// "the `what` PATH") when it cannot be opened or read, is not a regular
// file, or holds more than `maxBytes`.
bool readTextFile(const std::string& path, const std::string& what, std::string& text, std::string& problem,
                  size_t maxBytes = kMaxTextFileBytes);

}  // namespace start
