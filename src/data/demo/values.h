// Field values as the demo's rows are written, briefly.
#pragma once

#include <string>

#include "xbase/value.h"

namespace data::demo {

inline xbase::Value txt(const std::string& s) { return xbase::Value::text(s); }
inline xbase::Value num(double n) { return xbase::Value::number(n); }
inline xbase::Value yes(bool b) { return xbase::Value::logical(b); }

}  // namespace data::demo
