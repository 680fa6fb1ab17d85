// The working tables the notes editor and the surf board print from, and
// the surf board's own table.
#pragma once

#include <filesystem>
#include <string>

namespace xbase {
class DataSession;
class WorkArea;
}  // namespace xbase

namespace data {

// `workfile` made afresh with one record: the heading, the mode and the
// colour (each cut to its field's 50, 60 and 30 characters) and the note.
// Left open.
xbase::WorkArea& makeNotesWorkfile(xbase::DataSession& s, const std::string& plname, const std::string& datamode,
                                   const std::string& colour, const std::string& note);

// `prtsurf` made afresh with one record: the board's text without its
// surrounding blanks.
xbase::WorkArea& makePrtsurf(xbase::DataSession& s, const std::string& text);

// Opens the surf board's table `surfbord` of `folder` (the program folder),
// adding one blank record when it has none, and returns the text of the
// record it stands on.
std::string openSurfBoard(xbase::DataSession& s, const std::filesystem::path& folder);

// Writes `text` into the board's record and closes the table.
void closeSurfBoard(xbase::DataSession& s, const std::string& text);

// A text cut to `chars` characters (not bytes: UTF-8 sequences stay whole).
std::string cutToChars(const std::string& text, size_t chars);

}  // namespace data
