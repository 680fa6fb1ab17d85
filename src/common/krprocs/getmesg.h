// getMESG under this library's name: callers of either library reach the
// one implementation of the common library.
#pragma once

#include "common/v6common/help/getmesg.h"

namespace krprocs {

inline std::string getMESG(session::Store& vars, xbase::DataSession& data, bool langcd) {
  return v6common::getMESG(vars, data, langcd);
}

}  // namespace krprocs
