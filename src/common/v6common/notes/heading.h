// What the notes editor shows above a note: the heading its mode code
// selects from the subject variables of the session, whether the colour box
// shows, and the mode text, which two modes replace.
#pragma once

#include <QString>
#include <optional>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace v6common::notes {

struct NotesHeading {
  QString heading;
  bool colourShown = true;
  QString colour;
  // The text that replaces the session's datamode, for the modes that do.
  std::optional<QString> datamode;
};

// The rows are tried from the top and the first whose code the mode begins
// with wins; any mode not listed before "Genus" shows the common name while
// `genus` is empty. Cultivar and Specimen read the current `plants` record
// (and Specimen the current `specimen` record) from `data`.
NotesHeading notesHeading(const QString& mode, session::Store& vars, xbase::DataSession& data);

}  // namespace v6common::notes
