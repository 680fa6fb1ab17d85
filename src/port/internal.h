// Shared by the platform files of src/port, not used outside it.
#pragma once

#include <string>
#include <system_error>

#include "port/system.h"

namespace port {

// Runs the write hook (file.h) before a write or truncation.
void beforeWrite();

// The error for opening something that is not a regular file: a folder is
// errc::is_a_directory, anything else Fault::NotRegularFile.
std::error_code notRegular(FileKind k);

#ifndef _WIN32
// The kind of file a POSIX st_mode describes.
FileKind kindOf(unsigned mode);
#endif

// Eight random letters and digits, for names that must not be taken yet.
std::string uniqueSuffix();

// How often a unique name is tried before giving up with errc::file_exists.
constexpr int kUniqueNameAttempts = 100;

}  // namespace port
