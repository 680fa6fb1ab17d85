// The run-time error number of a failure that is not the engine's own: a
// system error by its errno, anything else as unexpected (xbase/error.h
// holds the numbers).
#pragma once

#include <exception>

namespace ui {

// The number for an exception that is not an xbase::Error: a
// std::system_error is mapped by its errno, anything else is unexpected.
int errorNumberFor(const std::exception& e);

}  // namespace ui
