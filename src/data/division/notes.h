// The exchange with the notes editor for a division's notes: the session
// variables set before the editor opens, and the storing of the accepted
// text afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace data {

// The subject line the editor shows for a division's notes.
inline constexpr const char* kDivisionNotesMode = "Notes about this Category/Division";

// Sets info (the notes without surrounding blanks), datamode, acceptchg
// (false) and divdesc (the description without trailing blanks).
void fillNotesExchange(session::Store& vars, std::string_view notes, std::string_view description);

// When the editor set acceptchg, writes info into the notes of the companion
// row `oSrecno`, keeps it in the session variable spknowledg and returns it;
// otherwise changes nothing.
std::optional<std::string> storeAcceptedNotes(session::Store& vars, xbase::DataSession& s, uint32_t oSrecno);

}  // namespace data
