// Look-ups in the program register `proglog` of the program folder.
#pragma once

#include <filesystem>
#include <string>

namespace xbase { class DataSession; }

namespace krprocs {

// The `fversion` of the program's `proglog` row, or 0 when there is none.
double getFMT(xbase::DataSession& data, const std::filesystem::path& programFolder, const std::string& program);
// The `okversion` of the program's `proglog` row, or 0 when there is none.
double getOKF(xbase::DataSession& data, const std::filesystem::path& programFolder, const std::string& program);

}  // namespace krprocs
