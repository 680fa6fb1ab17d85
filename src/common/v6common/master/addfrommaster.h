// Adding a plant from the master database to the user's own: the user's
// plant of the same name, collector and colour is used when there is one;
// otherwise the plant is added, with its genus, species and family when the
// user's database lacks them.
#pragma once

#include <string>

namespace session { class Store; }
namespace xbase { class DataSession; }
namespace ui { class Prompter; }

namespace v6common {

// The row of the work table `wfV6NuPlant`.
struct NuPlant {
  double nuplantno = 0;    // the plant in the user's database
  double myrecnum = 0;     // its record number in `plants`
  std::string myormaster;  // "MY" once there is a plant
  bool cancelled = false;  // the user declined
};

// Finds or adds the master plant `plantno`, on which `mplants` stands (the
// master is open: openMaster), in the user's `plants`, and fills the fresh
// work table `wfV6NuPlant` with the result. The user is asked about a
// plant that differs only by its colour, and about letters the user's
// codepage cannot hold (which would be stored as "?"; a name that lost
// letters is never taken for a plant, genus or family of the user's).
// Everything the copy writes (a family, a genus, a species, the plant) is
// written while the header and file locks of `families`, `gendata`,
// `specdata` and `plants` are held, in that order, so that a program
// taking the same locks sees all of it or none; no lock is held while a
// question waits. Every table to be written is checked first (error 111
// when one is read-only), and when a write fails the tables are put back
// as they were, byte for byte, before the error is thrown: a retry adds
// nothing twice. With `showMessages` false the closing "Found" message is
// left out.
NuPlant addFromMaster(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, double plantno,
                      bool showMessages);

}  // namespace v6common
