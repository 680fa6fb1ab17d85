// The work folders of the program's data sessions (xbase::DataSession's
// tempFolder: kr619-PID-XXXXXX in the system's temporary folder). A session
// removes its own when it ends, and main() ends it on every way out it
// sees; a process killed outright (SIGKILL, a crash, a power cut) leaves its
// folder behind, and the next start removes it here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace start {

// The process id a work folder's name carries; nothing for any other name.
std::optional<int> workFolderProcess(const std::string& name);

// Removes from `temp` the work folders of processes that no longer run
// (never this process's, never a link). Returns how many went; a folder
// that cannot be removed (another user's) is left.
int removeStaleWorkFolders(const std::filesystem::path& temp);

}  // namespace start
