// Priming a tutorial when the program starts.
#pragma once

#include <filesystem>
#include <string>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace data {

struct TutorialStart {
  double stepno = 0;       // the first step found (0 when the tutorial has none)
  double altlangno = 0;    // that step's language number (the session's when there is no step)
  bool languageFound = false;
  std::string languageName;  // trimmed `olangname` of that language
};

// Primes the tutorial the session's `tutorno` names: opens `tutorial`
// (shared, tag tnoxsno) from `folder` under its own alias and leaves it
// open for the tutorial window (a folder without the program's `tutorial`
// or `language` gets them empty, so the tutorial has no steps yet); looks up the tutorial as a leading key,
// clears `donethis` on every step of it, and finds the language in
// `language` (opened and closed again). The session's `stepno` and
// `altlangno` become the first step's, `olangname` the language's name
// (`initchar` when there is no such language).
TutorialStart primeTutorial(session::Store& vars, xbase::DataSession& data, const std::filesystem::path& folder);

}  // namespace data
