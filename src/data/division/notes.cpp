/*
 * Passes a division's notes to the editor through session variables and writes them back only if
 * the editor accepted them; fillNotesExchange must run before the editor opens, to clear the flag
 * of an earlier round.
 */
#include "data/division/notes.h"

#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace data {

void fillNotesExchange(session::Store& vars, std::string_view notes, std::string_view description) {
  vars.set("info", std::string(xbase::trim(notes)));
  vars.set("datamode", kDivisionNotesMode);
  vars.set("acceptchg", false);
  vars.set("divdesc", std::string(xbase::trimRight(description)));
}

std::optional<std::string> storeAcceptedNotes(session::Store& vars, xbase::DataSession& s, uint32_t oSrecno) {
  // Existence and type are tested before the value is read, so an absent or non-logical flag
  // counts as not accepted.
  if (!vars.exists("acceptchg") || !vars.get("acceptchg").isLogical() || !vars.logical("acceptchg"))
    return std::nullopt;
  std::string notes = vars.text("info");
  xbase::WorkArea& sp = s.area("specdata");
  sp.go(oSrecno);
  sp.replace("spknowledg", xbase::Value::text(notes));
  vars.set("spknowledg", notes);
  return notes;
}

}  // namespace data
