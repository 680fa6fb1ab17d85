// Opening the whole garden database against the opening it stands on:
// V6openfiles on the demo (every table in order, the detections, the main
// configuration and the pick lists) next to the engine opening the same
// tables and nothing more. Both close everything again each time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "common/v6common/database/v6openfiles.h"
#include "data/demo/demo.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "port/system.h"
#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

const data::DemoFolders& demo() {
  static data::DemoFolders f = [] {
    fs::path r = fs::temp_directory_path() / ("kr619-bench-open-" + std::to_string(port::processId()));
    fs::remove_all(r);
    return data::makeDemo(r);
  }();
  return f;
}

void prepare(session::Store& vars) {
  vars.set("fipath", demo().data.string() + "/");
  vars.set("progspath", demo().program.string());
  vars.set("logpots", false);
}

// The tables V6openfiles opens on the demo: those it leaves open and the
// two it closes again once their lists are built.
const std::vector<fs::path>& openedTables() {
  static const std::vector<fs::path> tables = [] {
    session::Store vars;
    prepare(vars);
    xbase::DataSession s;
    v6common::V6openfiles(vars, s);
    std::vector<fs::path> r;
    for (const std::string& alias : s.aliases()) r.push_back(s.area(alias).table().path());
    for (const char* closed : {"plantgrp", "phototyp"}) r.push_back(demo().data / (std::string(closed) + ".dbf"));
    return r;
  }();
  return tables;
}

void BM_V6openfiles(benchmark::State& state) {
  session::Store vars;
  prepare(vars);
  xbase::DataSession s;
  s.setDeletedHidden(true);
  for (auto _ : state) {
    v6common::V6openfiles(vars, s);
    benchmark::DoNotOptimize(vars.array("gr").rows());
    s.closeAll();
  }
  state.SetItemsProcessed(state.iterations() * openedTables().size());
}

void BM_EngineOpen(benchmark::State& state) {
  xbase::DataSession s;
  s.setDeletedHidden(true);
  const std::vector<fs::path>& tables = openedTables();
  for (auto _ : state) {
    for (const fs::path& t : tables) benchmark::DoNotOptimize(&s.usePath(t));
    s.closeAll();
  }
  state.SetItemsProcessed(state.iterations() * tables.size());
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
