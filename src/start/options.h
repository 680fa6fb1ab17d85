// The command line of kr619.
#pragma once

#include <string>
#include <vector>

#include "start/hostvars.h"

namespace start {

struct Options {
  HostVars vars = defaultHostVars();
  std::string dataFolder;     // --data
  std::string programFolder;  // --program
  std::string settingsFile;   // --settings
  std::string makeDemo;       // --make-demo DIR
  std::string script;         // --script FILE
  std::string printGenus;     // --print-divisions GENUS
  std::string pdfFile;        // --pdf FILE
  std::string startupProbe;   // --startup-probe first|empty
  std::string warning;        // --warning CODE: the system warning of that call code
  std::string photosArea;     // --photos AREA
  bool help = false;
  // The menu and the version of a database folder.
  std::string databaseVersion;  // --database-version DIR
  bool menu = false;            // --menu
};

// Parses argv (without the program name). Problems are collected, one per
// wrong option or value; the settings file is read here too, and command-line
// values win over it.
Options parseOptions(const std::vector<std::string>& args, std::vector<std::string>& problems);

std::string usage();

}  // namespace start
