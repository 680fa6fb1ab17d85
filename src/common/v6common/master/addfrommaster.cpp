#include "common/v6common/master/addfrommaster.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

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
    const std::string collector = capsTrimmed(mplants, "collector", plants);
    std::optional<uint32_t> mine = findPlant(plants, mplants, 4, [&] {
      return capsTrimmed(plants, "collector", plants).rfind(collector, 0) == 0;
    });
    if (!mine) return std::nullopt;
    plants.go(*mine);
    const std::string masterColour = capsTrimmed(mplants, "colour", plants);
    const std::string myColour = capsTrimmed(plants, "colour", plants);
    if (masterColour.empty() || masterColour == myColour) {
      if (showMessages_) prompter_.tell(ui::Icon::Information, "Information", {"Found in MY database"});
      return mine;
    }
    const QString shownMaster = q(utf8(plants, masterColour));
    if (myColour.empty()) {
      if (ask({"Found in my database", "", "Colour in MASTER database: " + shownMaster,
               "Colour is blank in MY database: ", "", "Change to this colour in MY database?"}))
        plants.replace("colour", Value::text(trimmedText(mplants, "colour")));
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

  bool warn(const char* text) {
    prompter_.tell(ui::Icon::Question, "Warning", {text});
    return false;
  }

  // The master plant with its genus and species gathered into `values_`;
  // false, after a warning, when one of them is missing.
  bool gatherMaster(double plantno) {
    WorkArea& mplants = data_.area("mplants");
    data::KeepPlace keepPlant(mplants);
    mplants.setOrder("plantno");
    if (!mplants.seek(Value::number(plantno), true)) return warn(kNoMasterPlant);
    gatherFields(mplants, values_);
    plantValues_ = values_;
    const double genuscd = mplants.get("genuscd").num(), speciescd = mplants.get("speciescd").num();

    WorkArea& mgendata = data_.area("mgendata");
    data::KeepPlace keepGenus(mgendata);
    mgendata.setOrder("genuscd");
    if (!mgendata.seek(Value::number(genuscd), true)) return warn("Error: GENDATA record not found");
    gatherFields(mgendata, values_);

    const std::string sspcode = trimmedText(mplants, "sspcode");
    if (!sspcode.empty()) {
      WorkArea& mssp = data_.area("mssp");
      data::KeepPlace keepSsp(mssp);
      mssp.setOrder("sspcode");
      if (!mssp.seek(Value::text(sspcode), true)) return warn("Error: SSPTYPES record not found");
    }

    WorkArea& mspecdata = data_.area("mspecdata");
    data::KeepPlace keepSpecies(mspecdata);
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
    uint32_t added;
    {
      UI_STEP("LOCK families, gendata, specdata, plants");
      data::HeaderLocks locks({&families, &gendata, &specdata, &plants});
      UI_STEP("INSERT INTO plants FROM master");
      const std::string family = masterFamily();
      values_["familycd"] = Value::text(family.empty() ? std::string() : familyCode(data_, families, data_.area("mfams")));
      const bool blankSpecies = trimmedText(mplants, "species").empty();
      std::optional<uint32_t> ofGenus = findPlant(plants, mplants, 1, [] { return true; });
      std::optional<uint32_t> ofSpecies;
      if (ofGenus && !blankSpecies) ofSpecies = findPlant(plants, mplants, 2, [] { return true; });

      double genuscd, speciescd;
      if (!ofGenus) {
        genuscd = std::max(highest(data_, plants, "gcxsc", "genuscd"), highest(data_, gendata, "genuscd", "genuscd")) + 1;
        speciescd = blankSpecies ? 1 : 2;
        values_["genuscd"] = Value::number(genuscd);
        appendFields(gendata, values_);
        values_["speciescd"] = Value::number(speciescd);
        appendFields(specdata, values_);
      } else {
        plants.go(*ofGenus);
        genuscd = plants.get("genuscd").num();
        values_["genuscd"] = Value::number(genuscd);
        if (ofSpecies) {
          plants.go(*ofSpecies);
          speciescd = plants.get("speciescd").num();
        } else {
          // The species row carries the master species' sizes, gathered last.
          speciescd = blankSpecies ? 1 : std::max(lastSpeciesCode(data_, specdata, genuscd) + 1, 2.0);
          values_["speciescd"] = Value::number(speciescd);
          if (!blankSpecies || !hasLiveSpecies(specdata, genuscd, 1)) appendFields(specdata, values_);
        }
      }
      // The plant carries its own sizes.
      for (const char* f : kSizeFields) values_[f] = plantValues_[f];
      values_["genuscd"] = Value::number(genuscd);
      values_["speciescd"] = Value::number(speciescd);
      values_["plantno"] = Value::number(highest(data_, plants, "plantno", "plantno") + 1);
      appendFields(plants, values_);
      added = plants.recno();
    }
    prompter_.tell(ui::Icon::Question, "Information", {"Plant has been added from Master database"});
    return finish(plants, added);
  }

  // The master family's name for the plant's family code; empty when the
  // code is blank or not in `mfams` (which is then left on it).
  std::string masterFamily() {
    const std::string code(xbase::trim(values_["familycd"].str()));
    if (code.empty()) return {};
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
  UI_STEP("CREATE CURSOR wfV6NuPlant");
  Copy copy(vars, data, prompter, showMessages);
  return copy.run(plantno);
}

}  // namespace v6common
