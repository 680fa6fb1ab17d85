// Opening the whole garden database, as the suite's programs that work on
// all of it do when they start.
#pragma once

#include <filesystem>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace v6common {

// Opens every shared table of the garden database (`fipath`) in the suite's
// order, each under its own name: `parametr` and the clipboard table
// `clipbord` come from the program folder (`progspath`, else the current
// folder), and `clipbord` is created there when missing. `ssptypes` is
// opened only when the data folder has it, `pots` and `styles` only when
// `logpots` is true; `plantgrp` and `phototyp` are closed again once their
// lists are built. Sets the sentinels `initno` and `initchar`, the
// detection flags (`hvreadonly`, `hassspindx`, `fieldpic`, `hasseq`,
// `hybgfield`, `hybspfield`, `hascondseq`, `newfiles`), the values of the
// main configuration record and the selections that go with the lists
// (`grindx`, `areaindx`, `ftypx` ...), and builds the pick lists `ssp`,
// `picset`, `tlkset`, `gr`, `area`, `newa`, `plts`, `grps` and `ftyp`.
//
// A table that is missing or cannot be opened raises its xbase::Error
// (naming the file) for the error trap; the tables opened before it stay
// open. A table already open under its name is used as it is.
void V6openfiles(session::Store& vars, xbase::DataSession& data);

}  // namespace v6common
