#include "common/v6common/master/addfrommaster.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "common/v6common/master/appendundo.h"
#include "common/v6common/master/copyvalues.h"
#include "common/v6common/master/gardencounterparts.h"
#include "data/headerlocks.h"
#include "data/place.h"
#include "data/tableuse.h"
#include "session/store.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

using xbase::Value;
using xbase::WorkArea;

const char* const kSizeFields[] = {"height1",   "height2",   "spread1",   "spread2",   "flowersiz1", "flowersiz2",
                                   "heightuom", "spreaduom", "flsizeuom", "heighttxt", "spreadtxt",  "flowertxt"};

constexpr const char* kNoMasterPlant = "Error: MPLANTS record not found";

QString q(const std::string& s) { return QString::fromStdString(s); }

// A field's stored bytes without blanks around them, in capitals.
std::string capsTrimmed(const WorkArea& from, const char* field, const WorkArea& to) {
  return std::string(xbase::trim(storedAs(from, field, to, false, true)));
}

std::string utf8(const WorkArea& wa, const std::string& bytes) { return wa.table().codepage().toUtf8(bytes); }

std::string trimmedText(const WorkArea& wa, const char* field) { return std::string(xbase::trim(wa.get(field).str())); }

// The first letter of each word in capitals, the others small.
QString properCase(const QString& text) {
  QString out = text.toLower();
  bool start = true;
  for (QChar& c : out) {
    if (start && c.isLetter()) c = c.toUpper();
    start = c.isSpace();
  }
  return out;
}

// The file locks of several tables, taken in the order given (after
// their header locks) and given back in the reverse order: no other
// program updates a record of them, or its keys, while they are held.
class FileLocks {
 public:
  explicit FileLocks(std::initializer_list<WorkArea*> areas) {
    for (WorkArea* wa : areas) {
      if (!wa->table().lockFile()) {
        release();
        throw xbase::Error(xbase::kFileLocked, "file is in use by another", wa->table().name());
      }
      held_.push_back(&wa->table());
    }
  }
  ~FileLocks() { release(); }
  FileLocks(const FileLocks&) = delete;
  FileLocks& operator=(const FileLocks&) = delete;

 private:
  void release() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) (*it)->unlockFile();
    held_.clear();
  }
  std::vector<xbase::Table*> held_;
};

class Copy {
 public:
  Copy(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, bool showMessages)
      : vars_(vars), data_(data), prompter_(prompter), showMessages_(showMessages),
        result_(data.createCursor("wfV6NuPlant", {{"nuplantno", 'N', 6},
                                                  {"myrecnum", 'N', 7},
                                                  {"myormaster", 'C', 2},
                                                  {"cancelled", 'L', 1}})) {
    result_.appendBlank();
  }

  NuPlant run(double plantno) {
    if (!ui::vars::flag(vars_, "pumasteropen")) {
      prompter_.ask({ui::Icon::Question, "Information",
                     {"Master database is not open", "",
                      "If you do not have a Master database, please contact " + ui::vars::text(vars_, "supportSite")},
                     ui::Buttons::Ok, ui::Answer::Ok, 0});
      return {};
    }
    WorkArea& mplants = data_.area("mplants");
    WorkArea& plants = data_.area("plants");
    // Standing on no master plant, its blank name would match a blank plant.
    if (mplants.eof()) {
      warn(kNoMasterPlant);
      return {};
    }
    bool cancelled = false;
    UI_STEP("SEEK plants ORDER name");
    if (std::optional<uint32_t> mine = mineAlready(mplants, plants, cancelled)) return finish(plants, *mine);
    if (cancelled) {
      NuPlant r;
      r.cancelled = true;
      return record(r);
    }
    return add(plantno);
  }

 private:
  NuPlant record(const NuPlant& r) {
    result_.replace({{"nuplantno", Value::number(r.nuplantno)},
                     {"myrecnum", Value::number(r.myrecnum)},
                     {"myormaster", Value::text(r.myormaster)},
                     {"cancelled", Value::logical(r.cancelled)}});
    return r;
  }

  NuPlant finish(WorkArea& plants, uint32_t recno) {
    plants.go(recno);
    NuPlant r;
    r.nuplantno = plants.get("plantno").num();
    r.myrecnum = recno;
    r.myormaster = "MY";
    return record(r);
  }

  bool ask(const QStringList& lines) {
    return prompter_.confirm(ui::Icon::Stop, "Confirmation required", lines, ui::Answer::No);
  }

  // The user's plant of the master plant's name and collector, when its
  // colour is the same or the user takes it anyway; `cancelled` when the
  // user wants neither it nor a new one.
  std::optional<uint32_t> mineAlready(WorkArea& mplants, WorkArea& plants, bool& cancelled) {
    bool collectorWhole = true;
    const std::string collector(xbase::trim(storedAs(mplants, "collector", plants, false, true, &collectorWhole)));
    // A collector that lost letters is nobody's of the user's either.
    if (!collectorWhole) return std::nullopt;
    std::optional<uint32_t> mine = findPlant(plants, mplants, 4, [&] {
      return capsTrimmed(plants, "collector", plants).rfind(collector, 0) == 0;
    });
    if (!mine) return std::nullopt;
    plants.go(*mine);
    // A colour that loses letters in the user's codepage is no colour of
    // the user's, whatever its "?" would match.
    bool colourWhole = true;
    const std::string masterColour(xbase::trim(storedAs(mplants, "colour", plants, false, true, &colourWhole)));
    const std::string myColour = capsTrimmed(plants, "colour", plants);
    if (masterColour.empty() || (colourWhole && masterColour == myColour)) {
      if (showMessages_) prompter_.tell(ui::Icon::Information, "Information", {"Found in MY database"});
      return mine;
    }
    const std::string masterText = trimmedText(mplants, "colour");
    const QString shownMaster = colourWhole ? q(utf8(plants, masterColour)) : q(masterText).toUpper();
    if (myColour.empty()) {
      if (ask({"Found in my database", "", "Colour in MASTER database: " + shownMaster,
               "Colour is blank in MY database: ", "", "Change to this colour in MY database?"})) {
        Losses losses;
        losses.add(plants.table().codepage(), masterText);
        if (storableOrAccepted(losses)) {
          UI_STEP("REPLACE colour IN plants");
          plants.replace("colour", Value::text(masterText));
        }
      }
      return mine;
    }
    if (ask({"Found in my database", "", "Colour in MASTER database: " + shownMaster,
             "Colour in MY database: " + q(utf8(plants, myColour)), "", "Use MY plant anyway?"}))
      return mine;
    if (!ask({"NEW Colour: " + properCase(q(trimmedText(mplants, "colour"))), "",
              "Add a NEW plant to MY database with this new colour?", "(and use the NEW plant when added)"}))
      cancelled = true;
    return std::nullopt;
  }

  // True when nothing is lost, or when the user, told which letters the
  // user's database cannot hold, lets them be stored as "?".
  bool storableOrAccepted(const Losses& losses) {
    if (losses.empty()) return true;
    QStringList letters;
    for (char32_t c : q(losses.letters).toUcs4()) letters << QString::fromUcs4(&c, 1);
    QStringList lines{"MY database cannot store these letters: " + letters.join(' '), ""};
    for (const std::string& t : losses.texts) lines << "In: " + q(t);
    lines << "" << "Store each of them as \"?\" in MY database?";
    return prompter_.confirm(ui::Icon::Stop, "Confirmation required", lines, ui::Answer::No);
  }

  NuPlant cancelledResult() {
    NuPlant r;
    r.cancelled = true;
    return record(r);
  }

  bool warn(const char* text) {
    prompter_.tell(ui::Icon::Question, "Warning", {text});
    return false;
  }

  // The master plant with its genus and species gathered into `values_`;
  // false, after a warning, when one of them is missing.
  bool gatherMaster(double plantno) {
    WorkArea& mplants = data_.area("mplants");
    data::KeepPlace keepPlant(mplants);
    UI_STEP("SEEK mplants ORDER plantno");
    mplants.setOrder("plantno");
    if (!mplants.seek(Value::number(plantno), true)) return warn(kNoMasterPlant);
    gatherFields(mplants, values_);
    plantValues_ = values_;
    const double genuscd = mplants.get("genuscd").num(), speciescd = mplants.get("speciescd").num();

    WorkArea& mgendata = data_.area("mgendata");
    data::KeepPlace keepGenus(mgendata);
    UI_STEP("SEEK mgendata ORDER genuscd");
    mgendata.setOrder("genuscd");
    if (!mgendata.seek(Value::number(genuscd), true)) return warn("Error: GENDATA record not found");
    gatherFields(mgendata, values_);

    const std::string sspcode = trimmedText(mplants, "sspcode");
    if (!sspcode.empty()) {
      WorkArea& mssp = data_.area("mssp");
      data::KeepPlace keepSsp(mssp);
      UI_STEP("SEEK mssp ORDER sspcode");
      mssp.setOrder("sspcode");
      if (!mssp.seek(Value::text(sspcode), true)) return warn("Error: SSPTYPES record not found");
    }

    WorkArea& mspecdata = data_.area("mspecdata");
    data::KeepPlace keepSpecies(mspecdata);
    UI_STEP("SEEK mspecdata ORDER gcxsc");
    mspecdata.setOrder("gcxsc");
    if (!mspecdata.seek(Value::text(xbase::xbaseStr(genuscd, 10, 0) + xbase::xbaseStr(speciescd, 10, 0)), true))
      return warn("Error: MSPECDATA record not found");
    gatherFields(mspecdata, values_);
    return true;
  }

  // The plant type, when the user's database has it; otherwise none, told.
  void checkGroup() {
    const std::string group(xbase::trim(values_["group"].str()));
    if (group.empty()) return;
    UI_STEP("USE plantgrp SHARED");
    data::TableUse groups(data_, vars_.text("fipath"), "plantgrp");
    data::KeepPlace keep(groups.area());
    groups->setOrder("group");
    if (groups->seek(Value::text(group), true)) return;
    prompter_.tell(ui::Icon::Question, "Information",
                   {"Plant Type for NEW plant is: " + q(group), "",
                    "This Plant Type was not found in your database and was not used", "",
                    "Please Edit manually to apply this new Plant Type",
                    "Alternatively, Edit and use one of your own Plant Types for this plant"});
    values_["group"] = Value::text("");
  }

  // What the copy will write, judged from the user's tables as they are.
  struct Plan {
    bool addFamily = false;
    std::optional<std::string> familycd;  // the user's family, when found
    std::optional<uint32_t> ofGenus, ofSpecies;
    bool addGenus = false, addSpecies = false;
  };

  Plan plan(const std::string& family) {
    WorkArea& mplants = data_.area("mplants");
    WorkArea& plants = data_.area("plants");
    Plan p;
    if (!family.empty()) {
      p.familycd = findFamilyCode(data_.area("families"), data_.area("mfams"));
      p.addFamily = !p.familycd;
    }
    const bool blankSpecies = trimmedText(mplants, "species").empty();
    p.ofGenus = findPlant(plants, mplants, 1, [] { return true; });
    if (p.ofGenus && !blankSpecies) p.ofSpecies = findPlant(plants, mplants, 2, [] { return true; });
    p.addGenus = !p.ofGenus;
    p.addSpecies = !p.ofGenus || !p.ofSpecies;
    return p;
  }

  // The tables the plan writes to, in the order they are written.
  std::vector<WorkArea*> written(const Plan& p) {
    std::vector<WorkArea*> t;
    if (p.addFamily) t.push_back(&data_.area("families"));
    if (p.addGenus) t.push_back(&data_.area("gendata"));
    if (p.addSpecies) t.push_back(&data_.area("specdata"));
    t.push_back(&data_.area("plants"));
    return t;
  }

  // The values of the new plant's row: the master's, with the plant's own
  // sizes.
  FieldValues plantRow() const {
    FieldValues row = values_;
    for (const char* f : kSizeFields) row[f] = plantValues_.at(f);
    return row;
  }

  Losses lossesOf(const std::vector<WorkArea*>& tables, const std::string& family) {
    Losses losses;
    for (WorkArea* wa : tables) {
      if (wa == &data_.area("families")) losses.add(wa->table().codepage(), family);
      else if (wa == &data_.area("plants")) addLosses(*wa, plantRow(), losses);
      else addLosses(*wa, values_, losses);
    }
    return losses;
  }

  static void checkWritable(const std::vector<WorkArea*>& tables) {
    for (WorkArea* wa : tables)
      if (wa->readOnly()) throw xbase::Error(xbase::kReadOnlyMedia, "table is read-only", wa->table().name());
  }

  NuPlant add(double plantno) {
    data::WholeValueCompare exact(data_);
    if (!gatherMaster(plantno)) return {};
    values_["divcd"] = Value::number(0);
    checkGroup();

    WorkArea& mplants = data_.area("mplants");
    WorkArea& families = data_.area("families");
    WorkArea& gendata = data_.area("gendata");
    WorkArea& specdata = data_.area("specdata");
    WorkArea& plants = data_.area("plants");
    data::KeepPlace keepMaster(mplants);
    mplants.setOrder("plantno");
    mplants.seek(Value::number(plantno), true);
    const std::string family = masterFamily();

    // Letters the user's codepage cannot hold are asked about before any
    // lock is taken; a table the user was not asked about is not written
    // with lost letters.
    std::vector<WorkArea*> asked = written(plan(family));
    UI_STEP("INSERT INTO plants FROM master");
    checkWritable(asked);
    if (!storableOrAccepted(lossesOf(asked, family))) return cancelledResult();

    uint32_t added;
    {
      UI_STEP("LOCK families, gendata, specdata, plants");
      data::HeaderLocks locks({&families, &gendata, &specdata, &plants});
      FileLocks fileLocks({&families, &gendata, &specdata, &plants});
      UI_STEP("INSERT INTO plants FROM master");
      // Judged again under the locks: another program may have added or
      // removed a row meanwhile. Every table is checked before the first
      // row is written.
      const Plan p = plan(family);
      const std::vector<WorkArea*> tables = written(p);
      checkWritable(tables);
      for (WorkArea* wa : tables)
        if (std::find(asked.begin(), asked.end(), wa) == asked.end() && !lossesOf({wa}, family).empty())
          throw xbase::Error(xbase::kFileInUse, "table was changed by another program meanwhile", wa->table().name());
      AppendUndo undo;
      for (WorkArea* wa : tables) undo.keep(*wa);
      try {
        added = write(p, family);
      } catch (...) {
        // Nothing of the copy stays: the tables go back as they were,
        // under the same locks, before the error is reported.
        undo.restore();
        throw;
      }
    }
    prompter_.tell(ui::Icon::Question, "Information", {"Plant has been added from Master database"});
    return finish(plants, added);
  }

  // Writes the family, genus, species and plant rows of the plan; the new
  // plant's record number.
  uint32_t write(const Plan& p, const std::string& family) {
    WorkArea& mplants = data_.area("mplants");
    WorkArea& gendata = data_.area("gendata");
    WorkArea& specdata = data_.area("specdata");
    WorkArea& plants = data_.area("plants");
    std::string familycd;
    if (p.addFamily) {
      UI_STEP("INSERT INTO families");
      familycd = addFamily(data_, data_.area("families"), data_.area("mfams"));
    } else if (p.familycd) {
      familycd = *p.familycd;
    }
    values_["familycd"] = Value::text(family.empty() ? std::string() : familycd);
    const bool blankSpecies = trimmedText(mplants, "species").empty();
    double genuscd, speciescd;
    if (!p.ofGenus) {
      genuscd = std::max(highest(data_, plants, "gcxsc", "genuscd"), highest(data_, gendata, "genuscd", "genuscd")) + 1;
      speciescd = blankSpecies ? 1 : 2;
      values_["genuscd"] = Value::number(genuscd);
      {
        UI_STEP("INSERT INTO gendata");
        appendFields(gendata, values_);
      }
      values_["speciescd"] = Value::number(speciescd);
      UI_STEP("INSERT INTO specdata");
      appendFields(specdata, values_);
    } else {
      plants.go(*p.ofGenus);
      genuscd = plants.get("genuscd").num();
      values_["genuscd"] = Value::number(genuscd);
      if (p.ofSpecies) {
        plants.go(*p.ofSpecies);
        speciescd = plants.get("speciescd").num();
      } else {
        // The species row carries the master species' sizes, gathered last.
        speciescd = blankSpecies ? 1 : std::max(lastSpeciesCode(data_, specdata, genuscd) + 1, 2.0);
        values_["speciescd"] = Value::number(speciescd);
        if (!blankSpecies || !hasLiveSpecies(specdata, genuscd, 1)) {
          UI_STEP("INSERT INTO specdata");
          appendFields(specdata, values_);
        }
      }
    }
    values_ = plantRow();
    values_["genuscd"] = Value::number(genuscd);
    values_["speciescd"] = Value::number(speciescd);
    values_["plantno"] = Value::number(highest(data_, plants, "plantno", "plantno") + 1);
    UI_STEP("INSERT INTO plants");
    appendFields(plants, values_);
    return plants.recno();
  }

  // The master family's name for the plant's family code; empty when the
  // code is blank or not in `mfams` (which is then left on it).
  std::string masterFamily() {
    const std::string code(xbase::trim(values_["familycd"].str()));
    if (code.empty()) return {};
    UI_STEP("SEEK mfams ORDER familycd");
    WorkArea& mfams = data_.area("mfams");
    mfams.setOrder("familycd");
    if (!mfams.seek(Value::text(code), true)) return {};
    return trimmedText(mfams, "family");
  }

  session::Store& vars_;
  xbase::DataSession& data_;
  ui::Prompter& prompter_;
  bool showMessages_;
  WorkArea& result_;
  FieldValues values_;
  FieldValues plantValues_;
};

}  // namespace

NuPlant addFromMaster(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter, double plantno,
                      bool showMessages) {
  std::optional<Copy> copy;
  {
    UI_STEP("CREATE CURSOR wfV6NuPlant");
    copy.emplace(vars, data, prompter, showMessages);
  }
  return copy->run(plantno);
}

}  // namespace v6common
