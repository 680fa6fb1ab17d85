// The user's colour scheme, scheme 1 of the table `mycolors` in the program
// folder: the screen background, the list background, the heading
// background and the page background.
#pragma once

#include <QColor>
#include <filesystem>
#include <optional>

namespace xbase { class DataSession; }

namespace v6common {

struct ColourScheme {
  QColor screen;   // r1 g1 b1
  QColor list;     // r2 g2 b2
  QColor heading;  // r3 g3 b3
  QColor page;     // r4 g4 b4
};

// Scheme 1; none when the table or the scheme is missing.
std::optional<ColourScheme> schemeOne(xbase::DataSession& data, const std::filesystem::path& folder);

}  // namespace v6common
