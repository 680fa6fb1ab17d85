/*
 * Prepares the one-record tables that notes and the surf board are printed from, and loads and
 * saves the board's own text. Both print tables are recreated on each call, in the codepage of the
 * garden's notes, and returned open. The board's text is read by openSurfBoard and written back by
 * closeSurfBoard, which relies on the work area still standing on the same record.
 */
#include "data/notes/notesprint.h"

#include "data/divisionlist/worktable.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"
#include "xbase/workarea.h"

namespace data {

namespace {

// The codepage the working tables take: that of the garden's notes.
uint8_t notesCodepage(xbase::DataSession& s) {
  // Only a `specdata` already open in the session is asked; it is not opened for this.
  if (xbase::WorkArea* sp = s.find("specdata")) return sp->table().codepage().mark();
  return 0x03;  // Windows ANSI
}

}  // namespace

std::string cutToChars(const std::string& text, size_t chars) {
  size_t i = 0, n = 0;
  while (i < text.size() && n < chars) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length of the sequence: 0xC3 starts two bytes, so "é" counts as one
    // character. A stray continuation byte counts as one, which keeps the loop moving.
    size_t step = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A sequence broken off at the end of the text would step past it, so the position stops at
    // the size.
    i = std::min(text.size(), i + step);
    ++n;
  }
  return text.substr(0, i);
}

xbase::WorkArea& makeNotesWorkfile(xbase::DataSession& s, const std::string& plname, const std::string& datamode,
                                   const std::string& colour, const std::string& note) {
  xbase::WorkArea& wf = recreateWorkingTable(
      s, "workfile", {{"plname", 'C', 50}, {"datamode", 'C', 60}, {"colour", 'C', 30}, {"artnotes", 'M'}},
      notesCodepage(s));
  wf.append({{"plname", xbase::Value::text(cutToChars(plname, 50))},
             {"datamode", xbase::Value::text(cutToChars(datamode, 60))},
             {"colour", xbase::Value::text(cutToChars(colour, 30))},
             {"artnotes", xbase::Value::text(note)}});
  return wf;
}

xbase::WorkArea& makePrtsurf(xbase::DataSession& s, const std::string& text) {
  xbase::WorkArea& wf = recreateWorkingTable(s, "prtsurf", {{"surfdata", 'M'}}, notesCodepage(s));
  wf.append({{"surfdata", xbase::Value::text(std::string(xbase::trim(text)))}});
  return wf;
}

std::string openSurfBoard(xbase::DataSession& s, const std::filesystem::path& folder) {
  xbase::WorkArea& wa = s.used("surfbord") ? s.area("surfbord") : s.use(folder, "surfbord");
  if (wa.recCount() == 0) wa.appendBlank();
  // An area that was already open may stand beyond either end, where there is no record to read.
  if (wa.eof() || wa.bof()) wa.goTop();
  if (wa.eof()) {
    // Every record is marked deleted: the board starts on a record of its own.
    wa.appendBlank();
  }
  return wa.get("surfdata").str();
}

void closeSurfBoard(xbase::DataSession& s, const std::string& text) {
  xbase::WorkArea& wa = s.area("surfbord");
  // Replaces the field in the current record, so openSurfBoard must have run and the area must not
  // have moved since.
  wa.replace("surfdata", xbase::Value::text(text));
  s.close("surfbord");
}

}  // namespace data
