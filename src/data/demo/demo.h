// A demonstration installation: a program folder and a garden database with
// genera, species, three-level hierarchies with notes, plants filed under
// divisions, reference sources, gardeners and areas, and help texts in both
// languages. Everything is written through the table engine, so every index
// tag is current.
#pragma once

#include <filesystem>

namespace data {

struct DemoFolders {
  std::filesystem::path program;  // DIR/program
  std::filesystem::path data;     // DIR/data
};

// Creates DIR/program and DIR/data with their tables and content. Throws
// std::runtime_error, changing nothing, when either folder already holds a
// table (the demo is never written over a database).
DemoFolders makeDemo(const std::filesystem::path& dir);

// The number of the demo's second language (German).
constexpr int kDemoLanguageNo = 2;

}  // namespace data
