// Putting the host's variables into the session, as the suite's menu does
// before it starts the program.
#pragma once

#include <filesystem>

#include "start/options.h"

namespace session { class Store; }

namespace start {

struct Folders {
  std::filesystem::path data;
  std::filesystem::path program;
  bool demo = false;
};

// The folders named on the command line, or the built-in demo (created in
// the user's data location on first use, and finished or made afresh when
// an earlier start was interrupted or a folder of it was lost).
Folders chooseFolders(const Options& opts);

// Creates the host's variables in the store: every host variable, the data
// and program folders (fipath ending in a separator), and the host's lists
// (the open-forms register with its main entry, drives, master databases,
// month names). `drvs` has the drive list's four columns and one row
// without a letter: the photo and master routines fill it when they need it.
void applyHostVars(session::Store& vars, const HostVars& host, const Folders& folders);

}  // namespace start
