// The operating system's own folders (the user's desktop, documents,
// application data ...), by the shell's special-folder numbers, which the
// suite's programs store.
#pragma once

#include <string>

namespace port {

// Numbers of the folders the suite asks for.
enum ShellFolder : int {
  kFolderPersonal = 5,        // the user's documents
  kFolderDesktop = 16,
  kFolderAppData = 26,        // the user's application data (roaming)
  kFolderLocalAppData = 28,   // the user's application data on this computer
  kFolderCommonAppData = 35,  // application data of every user
};

// The folder's full path in UTF-8, without a trailing separator; empty when
// the system knows no such folder. On Windows the shell's known folders; on
// other systems the XDG base and user folders (XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_DATA_DIRS and user-dirs.dirs), with their defaults below the home folder.
std::string shellFolder(int number);

}  // namespace port
