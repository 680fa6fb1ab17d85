// A small garden for the plant list tests: Clematis (1, with a
// classification) and Rosa (2) with plants, photos, areas and specimens,
// every table open as the lists expect, and the display settings on.
#pragma once

#include <string>

#include "session/picklists.h"
#include "session/store.h"
#include "support/garden.h"
#include "ui/scriptedprompter.h"
#include "xbase/datasession.h"

namespace testsupport {

class ListGarden {
 public:
  using Fields = std::vector<std::pair<std::string, xbase::Value>>;

  ListGarden() {
    g.genus(1, "Clematis");
    g.genus(2, "Rosa");
    g.species(1, 2, "montana");
    g.species(2, 2, "gallica");
    g.node(1, 0, 7, "Early Large-flowered");
    g.add("ssptypes", {{"sspcode", t("T")}, {"ssptype", t("Trade designation")}});
    for (const char* table : {"plants", "gendata", "specdata", "ssptypes", "genstru", "plantpic", "gardens",
                              "specimen", "batches", "gardpics", "picheads", "photoset", "gardener", "gnareas"})
      data.use(g.dataDir(), table);
    data.setDeletedHidden(true);
    vars.set("initno", 99999999999.0);
    vars.set("initchar", "xxxxxxxxxxxxxx");
    vars.set("pufullname", true);
    vars.set("tradebit1", " (");
    vars.set("tradebit2", ")");
    for (const char* f : {"showdiv", "showpbr", "showsymbol", "showagm"}) vars.set(f, true);
  }

  static xbase::Value t(const std::string& s) { return xbase::Value::text(s); }
  static xbase::Value n(double d) { return xbase::Value::number(d); }

  // A plant with the next plant number; returns the number.
  double plant(Fields f) {
    f.push_back({"plantno", n(++plants_)});
    data.area("plants").append(f);
    return plants_;
  }
  void photo(double plantno) { data.area("plantpic").append({{"picno", n(plantno * 100)}, {"plantno", n(plantno)}}); }
  void add(const char* table, const Fields& f) { data.area(table).append(f); }

  // Gardener 1 with areas 1 "Front" and 2 "Back", `gr` and `area` built
  // for gardener 1.
  void gardenerWithAreas() {
    add("gardener", {{"grno", n(1)}, {"firstname", t("Anna")}, {"profilecd", t("G")}, {"maingr", xbase::Value::logical(true)}});
    add("gnareas", {{"grno", n(1)}, {"gnareacd", n(1)}, {"areadesc", t("Front")}, {"seq", n(1)}});
    add("gnareas", {{"grno", n(1)}, {"gnareacd", n(2)}, {"areadesc", t("Back")}, {"seq", n(2)}});
    session::fillgr(vars, data);
    session::fillarea(vars, data, 1);
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> r;
    const session::Array& a = vars.array("plts");
    for (size_t i = 1; i <= a.rows(); ++i) r.push_back(a(i, 1).text());
    return r;
  }

  Garden g;
  xbase::DataSession data;
  session::Store vars;
  ui::ScriptedPrompter prompter;

 private:
  double plants_ = 0;
};

inline std::string pad(const std::string& s, size_t w) { return s + std::string(w - s.size(), ' '); }

}  // namespace testsupport
