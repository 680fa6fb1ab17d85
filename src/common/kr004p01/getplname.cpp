/*
 * Builds the name of the current plant, from the user's tables or the master database's, by
 * handing its record to a PlantNamer. The four public routines differ only in the table set and in
 * whether they go through displayName or indexName. Both make a new namer per call, so settings
 * are read afresh and look-ups are not shared between calls. Names are built in the table's
 * codepage and turned into UTF-8 on return.
 */
#include "common/kr004p01/getplname.h"

#include "session/fieldvars.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace kr004p01 {

namespace {

// The current record, or a blank one past the end of the table.
std::string currentRecord(xbase::WorkArea& area) {
  return area.eof() ? area.table().blankRecord() : area.record();
}

std::string displayName(session::Store& vars, xbase::DataSession& data, const NameTables& tables,
                        const NameParts& parts) {
  xbase::WorkArea& plants = data.area(tables.plants);
  copyNameFields(vars, plants);
  const xbase::Codepage& cp = plants.table().codepage();
  PlantNamer namer(data, tables, NameSettings::from(vars, cp));
  // The namer is given only a view of the record, so this copy has to stay alive until the name is
  // finished.
  const std::string rec = currentRecord(plants);
  namer.read(rec);
  std::string name;
  namer.displayName(parts, name);
  return cp.toUtf8(name);
}

std::string indexName(session::Store& vars, xbase::DataSession& data, const NameTables& tables) {
  xbase::WorkArea& plants = data.area(tables.plants);
  const xbase::Codepage& cp = plants.table().codepage();
  PlantNamer namer(data, tables, NameSettings::from(vars, cp));
  const std::string rec = currentRecord(plants);
  namer.read(rec);
  std::string name;
  namer.indexName(name);
  // For a plant without a genus, `abrcollect` keeps whatever value an earlier call left in it.
  if (!xbase::trim(namer.plant().text(PlantRecord::Genus)).empty())
    vars.set("abrcollect", cp.toUtf8(namer.abrcollect()));
  return cp.toUtf8(name);
}

NameParts partsOf(bool retcolour, bool retgroup, bool allowfull, bool allowdiv, bool allowpbr, bool allowagm,
                  bool allowsymbol) {
  // The order has to match the members of NameParts; all seven are bool, so the compiler would not
  // notice two swapped ones.
  return {retcolour, retgroup, allowfull, allowdiv, allowpbr, allowagm, allowsymbol};
}

}  // namespace

void copyNameFields(session::Store& vars, const xbase::WorkArea& area) {
  static const char* const kFields[] = {"genuscd", "speciescd", "genus",    "sspcode", "species",   "subspecies",
                                        "cultivar", "comname",  "colour",   "group",   "oddname",   "collector",
                                        "divcd",    "agm",      "aas",      "pbr",     "doublefl",  "fruit",
                                        "female",   "male",     "variegated"};
  for (const char* name : kFields) {
    int f = area.table().fieldIndex(name);
    // A field the table lacks is skipped, which leaves a session variable of that name with its
    // earlier value, perhaps from another plant.
    if (f >= 0) vars.set(name, session::fieldValue(area, f));
  }
}

std::string getPlname(session::Store& vars, xbase::DataSession& data, bool retcolour, bool retgroup, bool allowfull,
                      bool allowdiv, bool allowpbr, bool allowagm, bool allowsymbol) {
  return displayName(vars, data, kOwnTables,
                     partsOf(retcolour, retgroup, allowfull, allowdiv, allowpbr, allowagm, allowsymbol));
}

std::string getPlxname(session::Store& vars, xbase::DataSession& data) { return indexName(vars, data, kOwnTables); }

std::string getMPlname(session::Store& vars, xbase::DataSession& data, bool retcolour, bool retgroup,
                       bool allowfull, bool allowdiv, bool allowpbr, bool allowagm, bool allowsymbol) {
  // Even for a master plant, the name fields land in the same session variables that getPlname
  // fills, replacing those of the user's plant.
  return displayName(vars, data, kMasterTables,
                     partsOf(retcolour, retgroup, allowfull, allowdiv, allowpbr, allowagm, allowsymbol));
}

std::string getMPlxname(session::Store& vars, xbase::DataSession& data) {
  return indexName(vars, data, kMasterTables);
}

}  // namespace kr004p01
