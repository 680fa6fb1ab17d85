// Turns failures that are not the engine's own into the run-time error
// numbers the error trap explains.
#pragma once

#include <exception>

namespace ui {

constexpr int kOutOfMemory = 43;
constexpr int kPrinterNotReady = 125;
constexpr int kUnexpected = 1999;

// The number for an exception that is not an xbase::Error: a
// std::system_error is mapped by its errno, anything else is unexpected.
int errorNumberFor(const std::exception& e);

}  // namespace ui
