// getMESG under this library's name: callers of either library reach the
// one implementation of the common library.
#pragma once

#include "common/v6common/help/getmesg.h"

namespace kr004p01 {

inline std::string getMESG(session::Store& vars, xbase::DataSession& data, bool langcd) {
  return v6common::getMESG(vars, data, langcd);
}

}  // namespace kr004p01
