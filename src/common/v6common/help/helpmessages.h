// The help texts of `messages` as the help window and the system warning
// window read and change them: what an opening finds (and, for an author,
// the row it creates at once), and the author's and the translator's saves.
#pragma once

#include <optional>
#include <string>

#include "data/refusal.h"

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace v6common {

// What an author is shown in a row the opening has just created.
std::string newMessageText();

inline constexpr const char* kTranslationPending = "Translation pending";

struct HelpOpening {
  bool oktochg = false;          // author changes allowed
  bool tableEmpty = false;       // `messages` has no rows
  bool languageFound = false;    // the table's second language is in `language`
  double altlangno = 0;          // the table's second language (its first row's)
  std::string pendingmsg;        // that language's pending text
  std::string olangname;         // its name, trimmed
  bool found = false;            // the call code has a row
  bool created = false;          // ... made now, for an author
  std::string mesage, omesage;   // the stored texts (empty when not found)
};

// Opens `language` and `messages` of the program folder and closes them
// again. With `author` and changes allowed, a call code that has no row
// gets one (the call code and the second-language number) at once.
HelpOpening openHelpMessage(session::Store& vars, xbase::DataSession& data, const std::string& callcode,
                            bool author);

enum class Saved { Done, NotFound, Empty };

// The author's save: the text into `mesage` (or, with `second`, into
// `omesage`); the other field, when empty or blank, gets `pendingmsg` (or
// "Translation pending") so that neither language shows an empty box.
Saved saveAuthorText(session::Store& vars, xbase::DataSession& data, const std::string& callcode,
                     const std::string& text, bool second, const std::string& pendingmsg);

// The translator's save into `omesage`: the text without surrounding
// blanks; an empty one is refused and nothing is written.
Saved saveTranslation(session::Store& vars, xbase::DataSession& data, const std::string& callcode,
                      const std::string& text);

// The one row of the help report's working table `printtop`: the heading
// "Help Content for screen:-" with the screen's name (the call code's first
// eight characters), and the text without surrounding blanks.
void makePrinttop(xbase::DataSession& data, const std::string& callcode, const std::string& text);

}  // namespace v6common
