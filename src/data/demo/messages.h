// The demo's help texts, one per call code, in the main language (English)
// and the second language (German).
#pragma once

#include <string>
#include <vector>

namespace data::demo {

struct HelpText {
  std::string callcode;
  std::string main;
  std::string second;
};

// Every help call code of this program's screens and the shared screens,
// and the month names the month list is built from.
const std::vector<HelpText>& helpTexts();

}  // namespace data::demo
