// What a photo screen of the suite carries for the shared photo routines:
// the default photographer and location of the folder being worked in, and
// the screen's own photographer and location lists.
#pragma once

#include "session/array.h"

namespace v6common {

struct PhotoScreen {
  double papicowner = 0;
  double palocationno = 0;
  session::Array photogs;  // name, `picowner`, record number
  session::Array locns;    // name, `locationno`, record number
};

}  // namespace v6common
