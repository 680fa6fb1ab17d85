// The plant pick lists of one genus, put into `plts` (display text, plant
// number, 0; the single row "None", `initno`, 0 when there is no plant):
// in botanical order, the cultivars, and by common name. Each sets
// `hasdivs` (whether the genus has a classification).
#pragma once

#include <string>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace kr004p01 {

// The plants whose genus begins with `genus` (ignoring case; a name padded
// to the field's width selects exactly that genus), sorted by index name,
// through the work table `plorder` (made by mkPLORDERC). The last plant's
// fields are left in session variables.
void fillplts(session::Store& vars, xbase::DataSession& data, const std::string& genus);

// The cultivars and trade-designated plants of the genus, sorted by their
// text (cultivar, or designation and " (Trade)", then name, colour, group
// and photo mark).
void fillpltsCult(session::Store& vars, xbase::DataSession& data, double genuscd);

// The plants of the genus by common name, with colour, group (in
// parentheses) and photo mark, in species order; `hasdivs` false.
void fillpltsco(session::Store& vars, xbase::DataSession& data, double genuscd);

}  // namespace kr004p01
