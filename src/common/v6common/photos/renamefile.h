// Photo files whose name ends in a blank ("Rose .jpg") cannot be used by
// the suite; the user may let the program rename them.
#pragma once

#include <string>

namespace ui { class Prompter; }

namespace v6common {

// Offers to rename the file at `path` to its name without the blanks
// around it, keeping its extension, and does so on Yes. Returns the new
// path (written as `path` was), or empty text when the file is not there,
// has no extension, a file of the new name exists already, or the user
// declined; each but the last after telling why.
std::string renameFile(ui::Prompter& prompter, const std::string& path);

}  // namespace v6common
