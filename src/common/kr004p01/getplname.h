// The name routines callers use (`getPlname`, `getPlxname`, `getMPlname`,
// `getMPlxname`): each takes the current record of the user's `plants` or of
// the master database's `mplants` and the display settings of the session,
// and has PlantNamer (namebuilder.h) build the name. The rules of both
// names, the display name and the upper-case index name plant lists are
// sorted by, are kept in namebuilder.cpp, not here.
#pragma once

#include <string>

#include "common/kr004p01/namebuilder.h"

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace kr004p01 {

// The display name of the current plant. Copies the plant's name fields
// (genus, species, colour ...) into session variables of their names first;
// callers read `colour` from there.
std::string getPlname(session::Store& vars, xbase::DataSession& data, bool retcolour, bool retgroup, bool allowfull,
                      bool allowdiv, bool allowpbr, bool allowagm, bool allowsymbol);
// The index name of the current plant, trailing blanks kept. For a plant
// with a genus it sets `abrcollect` to the first 20 characters of its
// collector.
std::string getPlxname(session::Store& vars, xbase::DataSession& data);

// The same for the current plant of the master database (`mplants`, with
// `mgendata`, `mspecdata`, `mssp` and `mgenstru`).
std::string getMPlname(session::Store& vars, xbase::DataSession& data, bool retcolour, bool retgroup,
                       bool allowfull, bool allowdiv, bool allowpbr, bool allowagm, bool allowsymbol);
std::string getMPlxname(session::Store& vars, xbase::DataSession& data);

// Copies the fields a plant's name is made of from the current record of
// `area` into session variables of the same names.
void copyNameFields(session::Store& vars, const xbase::WorkArea& area);

}  // namespace kr004p01
