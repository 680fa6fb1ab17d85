// The look-ups a plant's name needs beside its own record: the hybrid marks
// of its genus and species, its subspecies type and the group code of the
// division it is filed under. Answers are kept for the life of the object,
// so a list of many plants asks each table once per genus, species, type or
// division. Texts are stored bytes in the codepage of the table they come
// from. A look-up table that is not open answers "not found".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace xbase {
class DataSession;
class WorkArea;
}  // namespace xbase

namespace kr004p01 {

// The aliases one database's names are looked up in.
struct NameTables {
  const char* plants;
  const char* gendata;   // order genuscd
  const char* specdata;  // order gcxsc
  const char* ssptypes;  // order sspcode
  const char* genstru;   // order gcxsonxde
};
extern const NameTables kOwnTables;     // the user's garden database
extern const NameTables kMasterTables;  // the master database's aliases

struct SubspeciesType {
  bool found = false;
  std::string word;  // `ssptype`, trimmed
  bool partOfName = false;
  bool addADot = false;
};

class NameLookups {
 public:
  NameLookups(xbase::DataSession& data, const NameTables& tables);

  // `hybridg` of the genus as stored (its blanks included); empty when the
  // genus is missing, the field is absent or blank.
  const std::string& genusMark(double genuscd);
  // `hybridsp` of the species without trailing blanks; empty likewise.
  const std::string& speciesMark(double genuscd, double speciescd);
  const SubspeciesType& subspeciesType(char sspcode);
  // The trimmed `abrdesc` of the live node; nullptr when there is none.
  const std::string* divisionCode(double genuscd, double divcd);

 private:
  xbase::WorkArea* open(const char* alias);

  xbase::DataSession& data_;
  NameTables tables_;
  // The last answer of each kind is kept beside the maps: a list asks for
  // the same genus and species many times in a row.
  double lastGenus_ = -1;
  const std::string* lastGenusMark_ = nullptr;
  std::pair<double, double> lastSpecies_{-1, -1};
  const std::string* lastSpeciesMark_ = nullptr;
  std::map<double, std::string> genusMarks_;
  std::map<std::pair<double, double>, std::string> speciesMarks_;
  std::map<char, SubspeciesType> types_;
  std::map<std::pair<double, double>, std::pair<bool, std::string>> divisions_;
};

}  // namespace kr004p01
