// Where the user guide links lead: the user's choice of the on-line guide
// or the local copy (`userpref`), and the installation's folder of the
// local copy (`syspaths`), both in the program folder.
#pragma once

#include <filesystem>
#include <string>

namespace xbase { class DataSession; }

namespace data {

// Writes `choice` ("R" or "L") into `UserGuid` of user `usercd`'s record
// of `userpref`; false (nothing written) when the user has no record.
bool saveUserGuideChoice(xbase::DataSession& s, const std::filesystem::path& programFolder, double usercd,
                         const std::string& choice);

// Writes `folder` into `UGlocpath` of the first record of `syspaths` (made
// when the table has none).
void saveUserGuideFolder(xbase::DataSession& s, const std::filesystem::path& programFolder, const std::string& folder);

}  // namespace data

namespace data {

// `UGlocpath` of the first record of `syspaths`, trimmed; empty when the
// table or the record is missing.
std::string userGuideFolder(xbase::DataSession& s, const std::filesystem::path& programFolder);

}  // namespace data
