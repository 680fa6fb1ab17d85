/*
 * Builds the line above a note and its colour-box settings by testing the mode text against a
 * fixed series of prefixes. The chosen branch joins session variables, and for plants and
 * specimens also table data, into one heading. The small readers turn missing or unsuitable values
 * into empty strings, so the branches join text without checks of their own. The result starts
 * with the colour box shown and no replacement mode text, and a branch changes just what differs
 * from that.
 */
#include "common/v6common/notes/heading.h"

#include "common/kr004p01/getplname.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/workarea.h"

namespace v6common::notes {

namespace {

// A missing variable, an array or a value that is not text comes back as an empty string, so a
// heading then simply lacks that part.
QString var(const session::Store& vars, const char* name) {
  if (!vars.exists(name) || vars.isArray(name)) return {};
  const session::Value& v = vars.get(name);
  return v.isText() ? QString::fromStdString(v.text()) : QString();
}

QString trimBlanks(QString s) {
  while (!s.isEmpty() && s.back() == ' ') s.chop(1);
  while (!s.isEmpty() && s.front() == ' ') s.remove(0, 1);
  return s;
}

QString trimRightBlanks(QString s) {
  while (!s.isEmpty() && s.back() == ' ') s.chop(1);
  return s;
}

// The hybrid mark as stored, when the variable exists and holds one.
QString hybridMark(const session::Store& vars, const char* name) {
  // Trimming serves the emptiness test alone. The mark goes back with its own blanks, which
  // separate it from the genus that follows directly.
  QString mark = var(vars, name);
  return trimBlanks(mark).isEmpty() ? QString() : mark;
}

QString plantName(session::Store& vars, xbase::DataSession& data) {
  return "Plant name:- " +
         QString::fromStdString(kr004p01::getPlname(vars, data, false, false, true, true, true, true, true));
}

QString field(xbase::DataSession& data, const char* alias, const char* name) {
  xbase::WorkArea* wa = data.find(alias);
  // Without an open table or a current record there is nothing to read, and the heading gets an
  // empty part.
  if (!wa || wa->eof() || wa->bof()) return {};
  return QString::fromStdString(wa->get(name).str());
}

}  // namespace

NotesHeading notesHeading(const QString& mode, session::Store& vars, xbase::DataSession& data) {
  NotesHeading h;
  const QString genus = trimBlanks(var(vars, "genus"));
  // The prefixes are compared with case. "Species" and "Specimen" differ in their sixth letter, so
  // neither branch can take the other's mode.
  if (mode.startsWith("G_AREA_NOTES")) {
    h.heading = var(vars, "GRname");
    h.colourShown = false;
  } else if (mode.startsWith("Photo")) {
    h.heading = var(vars, "areadesc");
    h.colourShown = false;
  } else if (mode.startsWith("Division")) {
    h.heading = "Genus Name:- " + hybridMark(vars, "hybridG") + genus + " Category/Division:- " +
                trimRightBlanks(var(vars, "divdesc"));
    h.colourShown = false;
  } else if (mode.startsWith("Species")) {
    h.heading = "Plant Genus and Species:- " + hybridMark(vars, "hybridG") + genus;
    const QString species = trimBlanks(var(vars, "species"));
    if (species.isEmpty()) {
      h.heading += " (Species name not defined)";
    } else {
      // Here a blank is added after the mark: mark "x" with species "alba" gives " x alba", and
      // without a mark just " alba".
      QString mark = hybridMark(vars, "hybridSP");
      h.heading += " " + (mark.isEmpty() ? QString() : mark + " ") + species;
    }
    h.colourShown = false;
  } else if (mode.startsWith("Cultivar")) {
    h.heading = plantName(vars, data);
    h.colour = trimBlanks(var(vars, "colour"));
  } else if (mode.startsWith("Specimen")) {
    h.heading = plantName(vars, data) + " ** SPECIMEN:- " + field(data, "specimen", "gardref") + " - " +
                field(data, "specimen", "specimende");
    h.colour = trimBlanks(var(vars, "colour"));
    h.datamode = "Notes about this Specimen";
  } else if (mode.startsWith("Family")) {
    h.heading = "Family Name:- " + trimBlanks(var(vars, "family"));
    h.colourShown = false;
  } else if (mode.startsWith("CULTURE/PROPERTIES")) {
    h.heading = var(vars, "conddesc");
    h.colourShown = false;
    h.datamode = "Notes about this Cultural Requirements/Property Classification";
  } else if (genus.isEmpty()) {
    h.heading = "Common Name:- " + var(vars, "comname");
    h.colourShown = false;
  } else if (mode.startsWith("Genus")) {
    h.heading = "Genus Name:- " + hybridMark(vars, "hybridG") + genus;
    h.colourShown = false;
  }
  return h;
}

}  // namespace v6common::notes
