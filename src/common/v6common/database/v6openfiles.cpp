#include "common/v6common/database/v6openfiles.h"

#include "common/v6common/database/gardenlists.h"
#include "common/v6common/database/mainconfig.h"
#include "data/folders.h"
#include "data/layouts/layouts.h"
#include "session/picklists.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxTags = 200;

struct Table {
  const char* name;
  const char* order;      // the order set on opening; empty for none
  const char* statement;  // what the error trap reports when it fails
};

// In opening order; between the groups the routine makes its detections
// and lists.
const Table kFirst[] = {{"families", "", "USE families SHARED"}, {"plants", "", "USE plants SHARED"}};
const Table kToPicheads[] = {
    {"synonyms", "", "USE synonyms SHARED"},        {"batches", "", "USE batches SHARED"},
    {"specimen", "", "USE specimen SHARED"},        {"specstyl", "", "USE specstyl SHARED"},
    {"spechist", "", "USE spechist SHARED"},        {"origins", "originde", "USE origins ORDER originde SHARED"},
    {"grconfig", "", "USE grconfig SHARED"},        {"parametr", "", "USE parametr SHARED"},
    {"phototyp", "", "USE phototyp SHARED"},        {"gardener", "name", "USE gardener ORDER name SHARED"},
    {"gnareas", "grxacd", "USE gnareas ORDER grxacd SHARED"}, {"gardens", "", "USE gardens SHARED"},
    {"picheads", "", "USE picheads SHARED"}};
const Table kToConds[] = {
    {"picdets", "", "USE picdets SHARED"},   {"photogrs", "", "USE photogrs SHARED"},
    {"locatns", "", "USE locatns SHARED"},   {"paths", "", "USE paths SHARED"},
    {"gardpics", "", "USE gardpics SHARED"}, {"plantpic", "", "USE plantpic SHARED"},
    {"WPheds", "", "USE WPheds SHARED"},     {"WPagDets", "", "USE WPagDets SHARED"},
    {"WPdets", "", "USE WPdets SHARED"},     {"WPurls", "", "USE WPurls SHARED"},
    {"WPfoldrs", "", "USE WPfoldrs SHARED"}, {"wsGApics", "", "USE wsGApics SHARED"},
    {"wsPlpics", "", "USE wsPlpics SHARED"}, {"genstru", "", "USE genstru SHARED"},
    {"gendata", "", "USE gendata SHARED"},   {"specdata", "", "USE specdata SHARED"},
    {"conds", "", "USE conds SHARED"}};
const Table kToCatalogs[] = {
    {"condclas", "", "USE condclas SHARED"}, {"prefs", "", "USE prefs SHARED"},
    {"plprefs", "", "USE plprefs SHARED"},   {"cultures", "", "USE cultures SHARED"},
    {"careplan", "", "USE careplan SHARED"}, {"cultdata", "", "USE cultdata SHARED"},
    {"conddata", "", "USE conddata SHARED"}, {"plantgrp", "", "USE plantgrp SHARED"},
    {"artsourc", "", "USE artsourc SHARED"}, {"articles", "", "USE articles SHARED"},
    {"artpindx", "", "USE artpindx SHARED"}, {"artap1", "", "USE artap1 SHARED"},
    {"artap2", "", "USE artap2 SHARED"},     {"artcats", "", "USE artcats SHARED"},
    {"artTOPS", "", "USE artTOPS SHARED"},   {"catalogs", "", "USE catalogs SHARED"}};
const Table kSubspecies = {"ssptypes", "sspcode", "USE ssptypes ORDER sspcode SHARED"};
const Table kTasks[] = {{"tasks", "", "USE tasks SHARED"},       {"taskheds", "", "USE taskheds SHARED"},
                        {"taskdats", "", "USE taskdats SHARED"}, {"tasktodo", "", "USE tasktodo SHARED"},
                        {"taskbtch", "", "USE taskbtch SHARED"}, {"spevents", "", "USE spevents SHARED"}};
const Table kPots[] = {{"pots", "", "USE pots SHARED"}, {"styles", "", "USE styles SHARED"}};
const Table kToPhotoset[] = {{"SPREVENS", "", "USE SPREVENS SHARED"}, {"SPREES", "", "USE SPREES SHARED"},
                             {"revucds", "", "USE revucds SHARED"},   {"revudivs", "", "USE revudivs SHARED"},
                             {"Reviews", "", "USE Reviews SHARED"},
                             {"photoset", "photosetID", "USE photoset ORDER photosetID SHARED"}};
const Table kLabels[] = {{"labldata", "", "USE labldata SHARED"}, {"labelcds", "", "USE labelcds SHARED"}};

class Opener {
 public:
  Opener(const session::Store& vars, xbase::DataSession& data)
      : data_(data), dataFolder_(data::dataFolder(vars)), programFolder_(data::programFolder(vars)) {}

  xbase::WorkArea& open(const Table& t) {
    UI_STEP(t.statement);
    xbase::WorkArea* wa = data_.find(t.name);
    if (!wa) {
      bool own = xbase::iequals(t.name, "parametr") || xbase::iequals(t.name, "clipbord");
      wa = &data_.use(own ? programFolder_ : dataFolder_, t.name);
    }
    if (*t.order) wa->setOrder(t.order);
    return *wa;
  }
  template <size_t N>
  void open(const Table (&tables)[N]) {
    for (const Table& t : tables) open(t);
  }
  const fs::path& dataFolder() const { return dataFolder_; }
  const fs::path& programFolder() const { return programFolder_; }

 private:
  xbase::DataSession& data_;
  fs::path dataFolder_;
  fs::path programFolder_;
};

// `wa` has a field of that name (any case), looked for from field `from`.
bool hasFieldFrom(const xbase::WorkArea& wa, const char* name, size_t from = 0) {
  const auto& fields = wa.fields();
  for (size_t i = from; i < fields.size(); ++i)
    if (xbase::iequals(fields[i].name, name)) return true;
  return false;
}

bool hasTag(xbase::WorkArea& wa, const char* name) {
  std::vector<std::string> tags = wa.tagNames();
  for (size_t i = 0; i < tags.size() && i < kMaxTags; ++i)
    if (xbase::iequals(tags[i], name)) return true;
  return false;
}

bool flag(const session::Store& vars, const char* name) {
  if (!vars.exists(name) || vars.isArray(name)) return false;
  const session::Value& v = vars.get(name);
  return v.isLogical() && v.logical();
}

void openClipboard(Opener& open) {
  if (!data::tableExists(open.programFolder(), "clipbord")) {
    UI_STEP("CREATE TABLE clipbord");
    data::createTable(open.programFolder(), *data::findLayout("clipbord"));
  }
  open.open(Table{"clipbord", "", "USE clipbord SHARED"});
}

// The gardener list with the main gardener chosen, and that gardener's
// areas when there is a gardener.
void gardenersAndAreas(session::Store& vars, xbase::DataSession& data) {
  const session::Value initno = vars.get("initno");
  vars.createArray("gr", 1, 2).setRow(1, {"None", initno});
  session::fillgr(vars, data);
  vars.set("grindx", vars.get("maingrx"));
  vars.createArray("area", 1, 2).setRow(1, {"None", initno});
  vars.createArray("newa", 1, 2).setRow(1, {"None", "None"});
  vars.set("newaindx", 0);
  vars.set("areaindx", 1);
  vars.set("grx", 1);
  vars.set("newgr", 1);
  vars.createArray("plts", 1, 2).setRow(1, {"None", initno});
  if (!(vars.array("gr")(1, 2) == initno)) {
    vars.set("npubvar1", 1);
    session::fillarea(vars, data, static_cast<size_t>(vars.num("maingrx")));
    vars.set("areaindx", vars.get("npubvar1"));
  }
  vars.set("ngrindx", 1);
  vars.set("vwmode", 1);
  for (const char* n : {"deptindx", "usrsindx", "itmsindx"}) vars.set(n, 0);
  vars.set("lastlocn", "");
}

}  // namespace

void V6openfiles(session::Store& vars, xbase::DataSession& data) {
  vars.set("initchar", std::string(14, 'x'));
  vars.set("initno", 99999999999.0);
  vars.set("src", vars.get("fipath"));
  Opener open(vars, data);

  open.open(kFirst);
  xbase::WorkArea& plants = data.area("plants");
  vars.set("hvreadonly", plants.readOnly());
  vars.set("hassspindx", hasTag(plants, "SUBSPECIES"));

  open.open(kToPicheads);
  vars.set("fieldpic", hasFieldFrom(data.area("picheads"), "STRPIC", 3));

  open.open(kToConds);
  vars.set("hasseq", hasFieldFrom(data.area("genstru"), "SEQ"));
  vars.set("hybgfield", hasFieldFrom(data.area("gendata"), "HYBRIDG"));
  vars.set("hybspfield", hasFieldFrom(data.area("specdata"), "HYBRIDSP"));
  vars.set("hascondseq", hasFieldFrom(data.area("conds"), "SEQ"));
  open.open(kToCatalogs);

  vars.createArray("ssp", 1, 2).setRow(1, {"N/F", ""});
  vars.set("newfiles", true);
  if (data::tableExists(open.dataFolder(), "ssptypes")) {
    open.open(kSubspecies);
    fillssp(vars, data);
  } else {
    vars.set("newfiles", false);
  }

  open.open(kTasks);
  if (flag(vars, "logpots")) open.open(kPots);
  open.open(kToPhotoset);
  fillsets(vars, data);

  usemainconfig(vars, data);
  gardenersAndAreas(vars, data);

  fillgrps(vars, data);
  data.close("plantgrp");
  fillftyp(vars, data);
  data.close("phototyp");

  open.open(kLabels);
  openClipboard(open);
}

}  // namespace v6common
