// Turning a text file laid out with blanks into a tab-delimited one.
#pragma once

#include <QString>
#include <string>

#include "ui/context.h"

namespace v6common {

struct Tabbed {
  std::string text;
  int replaced = 0;  // runs of three or more blanks that became a tab
};

// The text without leading and trailing blanks, each run of three or more
// blanks replaced by one tab; runs of one or two blanks stay.
Tabbed tabify(std::string_view text);

// Rewrites the file at `path` tabified and tells the user how many runs
// were replaced. The new text is written beside the file and renamed over
// it, so the old text stays whole until the new one is on the disk.
void mktabFile(ui::Context& ctx, const QString& path);

}  // namespace v6common
