// The folders the session works in, from the host's variables.
#pragma once

#include <filesystem>

namespace session { class Store; }

namespace data {

std::filesystem::path dataFolder(const session::Store& vars);     // fipath
std::filesystem::path programFolder(const session::Store& vars);  // progspath

}  // namespace data
