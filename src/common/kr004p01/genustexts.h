// Texts of the current genus and species (`genuscd`, `speciescd`): the
// genus notes joined into one text, the species notes, and the species pick
// list of the genus.
#pragma once

#include <string>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace kr004p01 {

// The genus's notes, cultivation, propagation and pest notes, each under its
// heading and two carriage returns, `linesep` between sections; also in
// `genusdata`. Sets `familycd`. A `gendata` without the pest notes field
// gets a closing section saying so. Empty for a genus that is not there.
std::string getgendata(session::Store& vars, xbase::DataSession& data);

// The species's notes (empty when the species is not there); also in
// `spknowledg`.
std::string getspecdata(session::Store& vars, xbase::DataSession& data);

// `spcy`: "N/A", 1 and the species of the genus (name, code), sorted by
// name; `lspeciescd` the highest species code other than 1 (1 when none).
void fillspcy(session::Store& vars, xbase::DataSession& data);

}  // namespace kr004p01
