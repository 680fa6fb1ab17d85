// The program's tables and table settings as its first screen starts and
// ends: every table closed and the settings made, the session variables read
// from the configuration, each table of the classification opened, and all
// closed again at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace data {

// Every table closed; deleted rows hidden; text compared by prefix (SET
// EXACT OFF).
void beginTables(xbase::DataSession& data);

// Finds a table opened "by its bare name": the data folder first, then the
// program folder (the data folder when it is in neither, so an error names
// that).
std::filesystem::path bareNameFolder(const session::Store& vars, const std::string& table);

// The program's session variables from `grconfig` and `plants` (both opened
// by their bare names for the time being), and `callcode`.
void readSettings(session::Store& vars, xbase::DataSession& data);

// Opens table `name` from `folder`; true when one of its fields begins with
// `fieldPrefix` (never for an empty prefix), for the optional fields
// (SEQ, HYBRIDG ...) that older databases lack.
bool openTable(xbase::DataSession& data, const std::filesystem::path& folder, const std::string& name,
               std::string_view fieldPrefix = {});

// The program's session variables released and every table closed.
void endTables(session::Store& vars, xbase::DataSession& data);

// The folder holds table `name` (.dbf, any case on disk).
bool tableExists(const std::filesystem::path& folder, const std::string& name);

}  // namespace data
