// Opening the whole garden database against the opening it stands on:
// V6openfiles on the demo (every table in order, the detections, the main
// configuration and the pick lists) next to the engine opening the same
// tables and nothing more. Both close everything again each time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "common/v6common/v6openfiles.h"
#include "data/demo.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

// The tables V6openfiles opens on the demo (and the two it closes again),
// with the folder each comes from.
const char* const kDataTables[] = {
    "families", "plants",   "synonyms", "batches",  "specimen", "specstyl", "spechist", "origins",  "grconfig",
    "phototyp", "gardener", "gnareas",  "gardens",  "picheads", "picdets",  "photogrs", "locatns",  "paths",
    "gardpics", "plantpic", "WPheds",   "WPagDets", "WPdets",   "WPurls",   "WPfoldrs", "wsGApics", "wsPlpics",
    "genstru",  "gendata",  "specdata", "conds",    "condclas", "prefs",    "plprefs",  "cultures", "careplan",
    "cultdata", "conddata", "plantgrp", "artsourc", "articles", "artpindx", "artap1",   "artap2",   "artcats",
    "artTOPS",  "catalogs", "ssptypes", "tasks",    "taskheds", "taskdats", "tasktodo", "taskbtch", "spevents",
    "SPREVENS", "SPREES",   "revucds",  "revudivs", "Reviews",  "photoset", "labldata", "labelcds"};
const char* const kProgramTables[] = {"parametr", "clipbord"};
constexpr int kTables = std::size(kDataTables) + std::size(kProgramTables);

const data::DemoFolders& demo() {
  static data::DemoFolders f = [] {
    fs::path r = fs::temp_directory_path() / ("kr619-bench-open-" + std::to_string(::getpid()));
    fs::remove_all(r);
    return data::makeDemo(r);
  }();
  return f;
}

void BM_V6openfiles(benchmark::State& state) {
  session::Store vars;
  vars.set("fipath", demo().data.string() + "/");
  vars.set("progspath", demo().program.string());
  vars.set("logpots", false);
  xbase::DataSession s;
  s.setDeletedHidden(true);
  for (auto _ : state) {
    v6common::V6openfiles(vars, s);
    benchmark::DoNotOptimize(vars.array("gr").rows());
    s.closeAll();
  }
  state.SetItemsProcessed(state.iterations() * kTables);
}

void BM_EngineOpen(benchmark::State& state) {
  xbase::DataSession s;
  s.setDeletedHidden(true);
  for (auto _ : state) {
    for (const char* t : kDataTables) benchmark::DoNotOptimize(&s.use(demo().data, t));
    for (const char* t : kProgramTables) benchmark::DoNotOptimize(&s.use(demo().program, t));
    s.closeAll();
  }
  state.SetItemsProcessed(state.iterations() * kTables);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The two alternate, so that a change in the machine's load during the
  // run touches both.
  for (int i = 0; i < 9; ++i) {
    benchmark::RegisterBenchmark("v6openfiles", BM_V6openfiles)->Unit(benchmark::kMillisecond)->MinTime(0.2);
    benchmark::RegisterBenchmark("engine_open", BM_EngineOpen)->Unit(benchmark::kMillisecond)->MinTime(0.2);
  }
  benchsupport::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmedians\n");
  benchsupport::printTimeRatio(reporter, "V6openfiles on the demo / the engine opening its tables", "v6openfiles",
                               "engine_open", 1.5);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(demo().program.parent_path(), ec);
  return 0;
}
