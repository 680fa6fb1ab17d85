// Working tables of the divisions screen (`tempdivs`, `workfile`): made
// in the session's temporary folder, emptied for every use, in the codepage of
// the table their texts come from, and gone when closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xbase/header.h"

namespace xbase {
class DataSession;
class WorkArea;
}  // namespace xbase

namespace data {

// The working table `alias`, empty, with a structural index and no tags,
// open under `alias`. One left open by an earlier use with the same layout
// is emptied in place; any other is closed and the table created anew.
xbase::WorkArea& recreateWorkingTable(xbase::DataSession& s, const std::string& alias,
                                      const std::vector<xbase::FieldSpec>& fields, uint8_t codepageMark);

// The number of decimal digits of a whole number (at least 1).
int digitsOf(double n);

}  // namespace data
