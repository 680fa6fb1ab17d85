// The release level of a garden database's data (0, 2, 3, 4, 5 or 6), read
// from which fields and tables the folder has, without changing anything.
#pragma once

#include <filesystem>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace krprocs {

// Examines the database in `parmpa` and sets `dbversion` to its level and
// `sysissue` to the issue code of its first `parametr` record. The tables
// are opened read-only as `pdbflog`, `pparametr` and `pplants` and closed
// again however the call ends; a missing one raises error 1. Levels above 4
// need the host's `stpath` and the folder's `SEBITS.dbf`.
void whatVer(session::Store& vars, xbase::DataSession& data, const std::filesystem::path& parmpa);

// Closes `pdbflog`, `pparametr` and `pplants` where they are open.
void whatVerCLOSE(xbase::DataSession& data);

}  // namespace krprocs
