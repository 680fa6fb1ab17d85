#include "session/pubvars.h"

#include <filesystem>
#include <string>
#include <utility>

#include "session/fieldvars.h"

namespace session {

namespace {

// The folder the program was started in, without a trailing separator
// except at the root.
std::string currentFolder() {
  std::string dir = std::filesystem::current_path().string();
  const char sep = std::filesystem::path::preferred_separator;
  std::string root = std::filesystem::current_path().root_path().string();
  while (dir.size() > root.size() && (dir.back() == sep || dir.back() == '/')) dir.pop_back();
  return dir;
}

const std::pair<const char*, Value> kStartValues[] = {
    {"initno", 999999999},  {"initchar", "x"},  {"callcode", "          "},
    {"grindx", 1},          {"areaindx", 1},    {"mainpthsx", 1},
    {"maingrx", 1},         {"pathxname", ""},  {"pathinuse", ""},
    {"hybridg", ""},        {"hybridsp", ""},   {"dbtype", "HV"},
    {"dbversion", 6},       {"drvletter", "c"}, {"ftext", ""},
    {"npubvar1", 0},        {"npubvar2", 0},    {"npubvar3", 0},
    {"npubvar4", 0},        {"batchno", 0},     {"areadesc", ""},
    {"abrdesc", ""},        {"res86", true},    {"uom", "F"},
};

// Created holding false; the suite's other programs give them meaning.
const char* const kFalseVariables[] = {
    "widthratio", "heightratio", "pubscreenw", "pubscreenh",
    "directedit", "adding", "chgd", "addingenus", "psaved", "mode", "chgs", "errors", "goon", "hvreadonly",
    "hasdivs", "lastlocn",
    "acceptchg", "datamode", "info", "divdesc",
    "newa", "newaindx", "ngrindx", "newgr", "grps", "grpsindx", "ownr", "ftyp", "ftypx", "mainftypx", "pused",
    "pusedx", "vwmodes", "vwmode", "vwmodesx", "plxy", "pics", "ssp", "picset", "tlkset", "lastpthsx", "pthsx",
    "spcy", "speciesdx", "lspeciescd", "fmthindx", "tmthindx", "lins", "divs", "gcnds", "cnds", "clcd", "onep",
    "picno", "picpathcd", "picfname", "picftype", "pathnm", "fieldpic",
    "getcoords", "stcoords", "whatsthis",
    "grno", "gnareacd", "familycd", "selarname",
    "agm", "aas", "pbr", "synonym",
    "costorsell", "qty", "in1",
    "genusdata", "spknowledg", "linesep",
    "pubvar1", "pubvar2", "pubvar3",
    "usehide", "ih", "th", "rowspace",
};

// Plant work fields that start empty whatever the current plant holds.
const char* const kPlantWorkTexts[] = {"collector", "oddname", "coauflag", "heighttxt", "spreadtxt", "flowertxt"};

const std::pair<const char*, Value> kConfigDefaults[] = {
    {"logpots", false}, {"picdupwarn", true}, {"pictaker", ""}, {"sebit1", ""}, {"sebit2", ""}, {"strtfolder", ""},
};

const char* const kReleased[] = {
    "adding", "chgd", "lastlocn",
    "gr", "area", "newa", "plts", "grps", "ownr", "pths", "fils", "ftyp", "pused", "vwmodes", "plxy", "pics", "ssp",
    "picset", "tlkset",
    "vwmode", "addingenus",
    "grindx", "ngrindx", "areaindx", "newaindx", "grpsindx", "mainpthsx", "maingrx", "lastpthsx", "mainftypx",
    "pthsx", "ftypx", "pusedx",
    "picno", "picpathcd", "picfname", "picftype",
    "getcoords", "stcoords", "whatsthis",
    "grno", "gnareacd", "drvletter", "familycd",
    "hybridg", "hybridsp",
    "vwmodesx", "selarname", "costorsell",
    "genusdata", "spknowledg", "linesep", "in1", "qty", "lspeciescd", "spcy",
    "psaved", "mode", "speciesdx", "chgs", "newgr",
    "fmthindx", "tmthindx", "errors", "goon",
    "pubvar1", "pubvar2", "pubvar3", "npubvar1", "npubvar2", "npubvar3", "npubvar4",
    "acceptchg", "datamode", "info",
    "areadesc", "abrdesc",
    "onep",
    "lins", "divs",
    "gcnds", "cnds", "clcd", "prfs",
    "uom", "usehide",
    // created by other routines of the suite
    "s50dispx", "oname", "grx",
};

void releaseFieldsOf(Store& store, xbase::DataSession& data, const char* alias) {
  if (xbase::WorkArea* area = data.find(alias))
    for (const xbase::FieldDef& f : area->fields()) store.release(f.name);
}

}  // namespace

void setpubvars(Store& store, xbase::DataSession& data) {
  xbase::WorkArea& plants = data.area("plants");
  xbase::WorkArea& grconfig = data.area("grconfig");

  for (const auto& [name, value] : kStartValues) store.set(name, value);
  for (const char* name : kFalseVariables) store.create(name);
  store.set("defdir43", currentFolder());
  for (const char* name : kPlantWorkTexts) store.set(name, "");
  store.set("mplantno", 0);
  store.createArray("gso", 1, 2);
  store.createArray("fils", 1, 2);
  for (const char* name : {"gr", "area", "plts", "pths", "prfs", "athumbs"}) store.createArray(name, 1);
  // Host variables: changed where the host made them, never created here.
  store.assign("newerror", true);
  store.assign("statmesage", "");

  store.set("sspcode", "");
  scatter(store, plants, Memos::Copy);
  for (const char* name : kPlantWorkTexts) store.set(name, "");
  store.set("mplantno", 0);
  scatter(store, grconfig, Memos::CreateFalse);

  if (!store.exists("logpots"))
    for (const auto& [name, value] : kConfigDefaults) store.set(name, value);
}

void relpubvars(Store& store, xbase::DataSession& data) {
  for (const char* name : kReleased) store.release(name);
  releaseFieldsOf(store, data, "plants");
  releaseFieldsOf(store, data, "grconfig");
}

}  // namespace session
