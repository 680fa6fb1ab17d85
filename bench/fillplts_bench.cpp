// The botanical plant list against the raw work it stands on: fillplts on a
// genus of 10,000 plants (species, subspecies, trade designations, cultivars,
// colours, groups, collectors, divisions) among other genera, next to an
// ordered scan of the same rows in the `name` order the list reads them in.
// The list takes every field of each plant into the session, so the scan
// that stands for it reads every field of each row; a second scan reads
// only the fields the names are made of, for comparison.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "common/kr004p01/plantlists.h"
#include "data/layouts/layouts.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"
#include "port/system.h"
#include "bench_support.h"

namespace fs = std::filesystem;
using xbase::Value;

namespace {

constexpr double kGenus = 20;
constexpr int kPlants = 10000;
const char* const kWords[] = {"Alba", "Rubra", "Aurea", "Blue", "Star", "Moon", "Dawn", "Queen", "Gold", "Snow",
                              "Fire", "Pearl", "Velvet", "Summer", "Winter", "Grace", "Belle", "Royal", "Lace", "Mist"};
const char* const kColours[] = {"White", "Pale pink", "Deep red", "Purple", "Mauve-blue", "Yellow", ""};
const char* const kGroups[] = {"CLIMBER", "SHRUB", "", "TREE"};

void addGenus(xbase::DataSession& s, double genus, const std::string& name, int plants, double& plantno) {
  s.area("gendata").append({{"genuscd", Value::number(genus)}, {"genus", Value::text(name)}});
  for (int sp = 1; sp <= 20; ++sp)
    s.area("specdata").append({{"genuscd", Value::number(genus)}, {"speciescd", Value::number(sp)},
                               {"species", Value::text(sp == 1 ? "N/A" : "species" + std::to_string(sp))}});
  for (int d = 0; d < 5; ++d)
    s.area("genstru").append({{"genuscd", Value::number(genus)}, {"dadcd", Value::number(0)},
                              {"soncd", Value::number(30 + d)}, {"divdesc", Value::text("Division " + std::to_string(d))},
                              {"abrdesc", Value::text("DIV" + std::to_string(d))}});
  xbase::WorkArea& p = s.area("plants");
  for (int i = 0; i < plants; ++i) {
    int sp = 1 + i % 20;
    std::string cultivar = std::string(kWords[i % 20]) + " " + kWords[(i / 20) % 20] + " " + std::to_string(i / 400);
    bool trade = i % 50 == 0, subspecies = i % 17 == 0;
    p.append({{"plantno", Value::number(++plantno)}, {"genuscd", Value::number(genus)},
              {"speciescd", Value::number(sp)}, {"divcd", Value::number(i % 7 == 0 ? 30 + i % 5 : 0)},
              {"genus", Value::text(name)}, {"species", Value::text(sp == 1 ? "" : "species" + std::to_string(sp))},
              {"sspcode", Value::text(trade ? "T" : subspecies ? "S" : "")},
              {"subspecies", Value::text(trade ? "TRADE" + std::to_string(i) : subspecies ? "minor" : "")},
              {"cultivar", Value::text(i % 9 == 0 ? "" : cultivar)}, {"colour", Value::text(kColours[i % 7])},
              {"group", Value::text(kGroups[i % 4])}, {"collector", Value::text(i % 13 == 0 ? "BSWJ 1234" : "")},
              {"pbr", Value::logical(i % 11 == 0)}, {"agm", Value::logical(i % 5 == 0)},
              {"doublefl", Value::logical(i % 6 == 0)}});
  }
}

// One garden for every benchmark of the run: the genus measured between two
// smaller ones.
const fs::path& garden() {
  static fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("kr619-bench-plts-" + std::to_string(port::processId()));
    fs::remove_all(r);
    data::ensureTables(r / "data", data::FolderKind::Data);
    xbase::DataSession s;
    for (const char* t : {"plants", "gendata", "specdata", "genstru", "ssptypes"}) s.use(r / "data", t);
    s.area("ssptypes").append({{"sspcode", Value::text("S")}, {"ssptype", Value::text("subsp")},
                               {"partofname", Value::logical(true)}, {"addadot", Value::logical(true)}});
    s.area("ssptypes").append({{"sspcode", Value::text("T")}, {"ssptype", Value::text("Trade designation")}});
    double plantno = 0;
    addGenus(s, 10, "Abelia", 2000, plantno);
    addGenus(s, kGenus, "Clematis", kPlants, plantno);
    addGenus(s, 30, "Rosa", 2000, plantno);
    return r;
  }();
  return root;
}

void open(xbase::DataSession& s) {
  s.setDeletedHidden(true);
  for (const char* t : {"plants", "gendata", "specdata", "genstru", "ssptypes"}) s.use(garden() / "data", t);
}

void BM_Fillplts(benchmark::State& state) {
  xbase::DataSession s;
  open(s);
  session::Store vars;
  vars.set("initno", 99999999999.0);
  for (const char* f : {"pufullname", "showdiv", "showpbr", "showsymbol", "showagm"}) vars.set(f, true);
  vars.set("tradebit1", " (");
  vars.set("tradebit2", ")");
  size_t rows = 0;
  for (auto _ : state) {
    kr004p01::fillplts(vars, s, "Clematis");
    rows = vars.array("plts").rows();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != kPlants) state.SkipWithError("the list does not hold every plant");
  state.SetItemsProcessed(state.iterations() * kPlants);
}

// The genus's rows in `name` order, `fields` of each read through the work
// area as a plain scan reads them.
void rawScan(benchmark::State& state, const std::vector<std::string>& names) {
  xbase::DataSession s;
  open(s);
  xbase::WorkArea& p = s.area("plants");
  p.setOrder("name");
  std::vector<int> fields;
  for (const std::string& n : names) fields.push_back(p.fieldIndex(n));
  const int genus = p.fieldIndex("genus");
  size_t rows = 0;
  for (auto _ : state) {
    size_t len = 0;
    double sum = 0;
    rows = 0;
    p.seekKeyBytes("CLEMATIS");
    for (; !p.eof() && xbase::trimRight(p.get(genus).str()) == "Clematis"; p.skip()) {
      for (int i : fields) {
        xbase::Value v = p.get(i);
        len += v.str().size();
        sum += v.num() + v.boolean();
      }
      ++rows;
    }
    benchmark::DoNotOptimize(len);
    benchmark::DoNotOptimize(sum);
  }
  if (rows != kPlants) state.SkipWithError("the scan does not see every plant");
  state.SetItemsProcessed(state.iterations() * kPlants);
}

void BM_RawRowScan(benchmark::State& state) {
  std::vector<std::string> all;
  for (const xbase::FieldSpec& f : data::findLayout("plants")->fields) all.push_back(f.name);
  rawScan(state, all);
}

void BM_RawNameScan(benchmark::State& state) {
  rawScan(state, {"genus", "species", "subspecies", "cultivar", "sspcode", "comname", "colour", "group", "oddname",
                  "collector", "aas", "plantno", "genuscd", "speciescd", "divcd", "agm", "pbr", "doublefl",
                  "variegated", "male", "female", "fruit"});
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The two alternate, so that a change in the machine's load during the
  // run touches both.
  for (int i = 0; i < 9; ++i) {
    benchmark::RegisterBenchmark("fillplts", BM_Fillplts)->Unit(benchmark::kMillisecond)->MinTime(0.2);
    benchmark::RegisterBenchmark("raw_row_scan", BM_RawRowScan)->Unit(benchmark::kMillisecond)->MinTime(0.2);
    benchmark::RegisterBenchmark("raw_name_scan", BM_RawNameScan)->Unit(benchmark::kMillisecond)->MinTime(0.2);
  }
  benchsupport::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmedians\n");
  benchsupport::printTimeRatio(reporter, "fillplts on 10,000 plants / raw scan of them", "fillplts", "raw_row_scan",
                               2.0);
  benchsupport::printTimeRatio(reporter, "  the same / a scan of the name fields only", "fillplts", "raw_name_scan",
                               2.0);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(garden(), ec);
  return 0;
}
