// The program's own set of session variables: created while the first
// screen loads, released when it unloads.
#pragma once

#include "session/store.h"
#include "xbase/datasession.h"

namespace session {

// Creates the program's variables with their starting values, one variable
// per field of `plants` and of `grconfig` (both must be open) holding their
// current records, and the configuration defaults a configuration table
// without `logpots` lacks.
void setpubvars(Store& store, xbase::DataSession& data);

// Releases the program's variables, and the field variables of `plants` and
// `grconfig` when those tables are open at the call.
void relpubvars(Store& store, xbase::DataSession& data);

}  // namespace session
