// The reference sources of the garden database (`artsourc`: books,
// magazines and others that notes cite by number), as the notes editor and
// the reference source list read them. Records marked deleted are not seen.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace xbase { class DataSession; }

namespace data {

struct Source {
  double bookmagno = 0;
  std::string author;  // as stored, with its trailing blanks
  std::string title;
};

// One row of the reference source list.
struct SourceRow {
  std::string display;  // the number in 4 characters ("****" past 4 digits), the author, the title
  Source source;
  bool none = false;    // the "None" row of an empty table
};

// How the list is ordered: "T" title, "B" reference number, "A" author.
enum class SourceOrder { Title, Number, Author };

// Every source of the open `artsourc`, first record to last, sorted by
// `order` (numbers by value, texts by their character codes as stored);
// the single "None" row when there are none. Leaves the table after its
// last record.
std::vector<SourceRow> sourceList(xbase::DataSession& s, SourceOrder order);

// Looks the source up by its number in order `bookmagno`; found, the table
// stands on it. Not found, the table is where the look-up left it.
std::optional<Source> seekSource(xbase::DataSession& s, double bookmagno);

// The source the table stands on; nothing after its last record.
std::optional<Source> currentSource(xbase::DataSession& s);

// " [n]": the reference a note cites, the digits as given.
std::string sourceReference(const std::string& digits);

}  // namespace data
