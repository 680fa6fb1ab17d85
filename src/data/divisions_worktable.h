// Working tables of the divisions screen (`tempdivs`, `workfile`): made
// fresh in the session's temporary folder on every use, in the codepage of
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

// Closes a working table of that alias, then creates it anew with a
// structural index (no tags yet), open under `alias`.
xbase::WorkArea& recreateWorkingTable(xbase::DataSession& s, const std::string& alias,
                                      const std::vector<xbase::FieldSpec>& fields, uint8_t codepageMark);

// The number of decimal digits of a whole number (at least 1).
int digitsOf(double n);

}  // namespace data
