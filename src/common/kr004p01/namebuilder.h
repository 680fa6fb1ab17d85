// The rules of a plant's display name and index name, built from its
// record in the stored bytes of the plants table's codepage: genus with its
// hybrid mark, species, the subspecies with its type word, the cultivar in
// single quotes or a trade designation, the collector, then the optional
// marks (PBR, division, symbols, awards, colour, group) as the settings
// and the switches allow. One namer serves a whole list: it resolves the
// fields once and keeps its look-ups' answers. The routines by the names
// callers use are in getplname.h.
#pragma once

#include <string>
#include <string_view>

#include "common/kr004p01/namelookups.h"
#include "common/kr004p01/plantrecord.h"

namespace session { class Store; }
namespace xbase {
class Codepage;
class DataSession;
}  // namespace xbase

namespace kr004p01 {

// The user's display settings, read from the session when the namer is made.
struct NameSettings {
  bool pufullname = false;
  bool showdiv = false, showpbr = false, showsymbol = false, showagm = false;
  std::string tradebit1, tradebit2;  // stored bytes, trailing blanks removed

  static NameSettings from(const session::Store& vars, const xbase::Codepage& cp);
};

// The seven switches of the display name.
struct NameParts {
  bool retcolour = false, retgroup = false;
  bool allowfull = true, allowdiv = true, allowpbr = true, allowagm = true, allowsymbol = true;
};

class PlantNamer {
 public:
  PlantNamer(xbase::DataSession& data, const NameTables& tables, const NameSettings& settings);

  // The plant the names are of (a record of the plants table, which must
  // stay as it is while the names are made).
  void read(std::string_view rec) { plant_.read(rec); }
  const PlantRecord& plant() const { return plant_; }

  void displayName(const NameParts& parts, std::string& out);
  void indexName(std::string& out);
  // The plant holds a trade designation in its subspecies: its `sspcode`
  // is "T", a subspecies type of that code exists, and the subspecies is
  // not blank. The one test of it, for names and lists alike.
  bool tradeDesignated();
  // LEFT(collector, 20), as the index name's sort key uses it.
  std::string_view abrcollect() const;

 private:
  PlantRecord plant_;
  NameLookups lookups_;
  NameSettings settings_;
  std::string capitalOCircumflex_;  // "Ô" in the table's codepage
  std::string scratch_;
};

// The cultivar key of `text` (UTF-8): without trailing blanks, every blank,
// single quote and hyphen removed, "Ô" written as "o".
std::string xfrmcuname(std::string_view text);

// The same over stored bytes, where `capitalO` is "Ô" in their codepage;
// appended to `out`.
void appendCultivarKey(std::string& out, std::string_view text, std::string_view capitalO);

}  // namespace kr004p01
