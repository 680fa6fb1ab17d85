// A plant's place in a garden area, and a new area put into the
// gardener's listing order.
#pragma once

#include <string>

namespace session { class Store; }
namespace ui { class Prompter; }
namespace xbase { class DataSession; }

namespace kr004p01 {

// Whether plant `plantno` grows in the area of rows `grindx` of `gr` and
// `areaindx` of `area`: `in1` and its quantity in `qty` (false and 0 when
// not, or when either row is 0). With both rows above 0 it also sets `grno`
// and `gnareacd`.
void testin(session::Store& vars, xbase::DataSession& data, double grindx, double areaindx, double plantno);

// Appends the area `grno`, `gnareacd`, `areadesc` (session variables) with
// the given sectioner flag and notes, before the area selected in `area`
// (row `areaindx`; after the last area when none or the last is
// selected), and renumbers the gardener's areas 1, 2, 3 ... in that order.
void addandsetseq(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, bool sectioner,
                  const std::string& anotes);

}  // namespace kr004p01
