#include "ui/exceptionnumber.h"

#include <filesystem>
#include <system_error>

#include "xbase/error.h"

namespace ui {

int errorNumberFor(const std::exception& e) {
  if (const auto* fe = dynamic_cast<const std::filesystem::filesystem_error*>(&e))
    return xbase::codeFromErrno(fe->code().value(), true);
  if (const auto* se = dynamic_cast<const std::system_error*>(&e)) {
    if (se->code().category() == std::generic_category() || se->code().category() == std::system_category())
      return xbase::codeFromErrno(se->code().value(), true);
  }
  return xbase::kUnexpected;
}

}  // namespace ui
