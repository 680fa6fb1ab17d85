// The menu table `nodefile` in the form a menu bar is built from: besides
// the tree of menu entries, a record per menu title (`padname`) and per
// item (`otext`, `progname`, `mulinenext`) in the order of tag `seq`, and
// the place of each item on its drop-down menu (`popname`, `barno`, tag
// `POPXBAR`), which the menu builder writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/layouts/layouts.h"

namespace data {

const TableLayout& menuNodefileLayout();

struct MenuRecord {
  std::string padname;   // not empty on a title
  std::string otext;     // the text shown, its access key marked by "\\<"
  std::string progname;  // on an item: the program to start, or "EXIT"
  bool mulinenext = false;
};

// Creates `nodefile` in `folder` as a menu table with `records` in menu
// order (`seq` 1, 2, ...). False, touching nothing, when it exists.
bool createMenuNodefile(const std::filesystem::path& folder, const std::vector<MenuRecord>& records);

// The demo's menu: KR619 and the user guide options among its items.
const std::vector<MenuRecord>& demoMenu();

}  // namespace data
