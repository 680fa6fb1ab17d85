// The master database: a second garden database registered on this
// computer (`DBlist` in the program folder), from which plants are looked
// up and copied into the user's own. A database is known by the serial of
// the volume holding it, so it is found again under another drive letter.
#pragma once

#include <filesystem>
#include <string>

class QWidget;

namespace session { class Store; }
namespace xbase { class DataSession; }
namespace ui { class Prompter; }

namespace v6common {

// The master's tables: file name and the alias it is opened under.
struct MasterTable {
  const char* file;
  const char* alias;
};
inline constexpr MasterTable kMasterTables[] = {{"plants", "mplants"},     {"gendata", "mgendata"},
                                                {"specdata", "mspecdata"}, {"ssptypes", "mssp"},
                                                {"families", "mfams"},     {"plantgrp", "mplantgrp"}};

// Opens the master registered with `serial` and a short name beginning
// with `shortname` (both ignoring case and blanks around them), or the main
// master when `serial` is empty. Records on drive C whose serial is not
// drive C's any more get its present one. The work table `wfMASTER` (made
// when missing) says which master is open and `usemy` true while none is;
// `pumasteropen` says whether one is. With `showMessages`, why none was
// opened is told. `drvs` is built when it is missing. Returns whether a
// master was opened.
bool openMaster(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, const std::string& serial,
                const std::string& shortname, bool showMessages);

// Opens the master tables of `folder` under their aliases in place of any
// open; `pumasteropen` true. An error opening one closes them all again.
void openMasterTables(session::Store& vars, xbase::DataSession& data, const std::filesystem::path& folder);

// Closes whichever master tables are open; `pumasteropen` false.
void closeMaster(session::Store& vars, xbase::DataSession& data);

// `mdbs`: every registered master as short name, serial and whether it is
// the main one, in the register's order; one row "No Master databases
// defined on this computer" without any.
void fillMDBS(session::Store& vars, xbase::DataSession& data);

// What a screen's master database controls show: the option (1 my
// database, 2 a master) and, for a master, its row in `mdbs` (0 when not
// listed).
struct MasterChoice {
  int option = 1;
  size_t row = 0;
  bool showList = false;
};
MasterChoice masterChoice(const session::Store& vars, xbase::DataSession& data);

// Sets the screen's controls from masterChoice(): the option group
// `ogmaster` (a QButtonGroup whose buttons' ids are the options), the list
// `mdbsx` (a QListWidget, filled again from `mdbs`) and its label
// `lblmdbsx`, both shown only for a master.
void setmaster(const session::Store& vars, xbase::DataSession& data, QWidget& screen);

}  // namespace v6common
