// The genus list against the raw work it stands on: fillgens over 5,000
// genera and 50,000 genstru rows next to an ordered scan of the same rows,
// and the program's start to its first shown screen on the demo next to the
// same binary showing an empty dialog.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "data/demo/demo.h"
#include "data/genuslist/genuslist.h"
#include "data/layouts/layouts.h"
#include "xbase/datasession.h"
#include "port/process.h"
#include "port/system.h"
#include "bench_support.h"

namespace fs = std::filesystem;
using xbase::Value;

namespace {

constexpr int kGenera = 5000;
constexpr int kRows = 50000;

// One garden shared by every benchmark of the run.
const fs::path& garden() {
  static fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("kr619-bench-genus-" + std::to_string(port::processId()));
    fs::remove_all(r);
    data::ensureTables(r / "data", data::FolderKind::Data);
    data::ensureTables(r / "program", data::FolderKind::Program);
    xbase::DataSession s;
    xbase::WorkArea& gen = s.use(r / "data", "gendata");
    xbase::WorkArea& stru = s.use(r / "data", "genstru");
    for (int g = 1; g <= kGenera; ++g)
      gen.append({{"genuscd", Value::number(g)}, {"genus", Value::text("Genus" + std::to_string((g * 7919) % kGenera))}});
    // Ten nodes a genus: two top-level, the rest below them.
    for (int i = 0; i < kRows; ++i) {
      int g = i / 10 + 1, n = i % 10;
      stru.append({{"genuscd", Value::number(g)}, {"dadcd", Value::number(n < 2 ? 0 : 2 + n % 2)},
                   {"soncd", Value::number(n + 2)}, {"divdesc", Value::text("Division " + std::to_string(n))},
                   {"seq", Value::number(n)}});
    }
    return r;
  }();
  return root;
}

void BM_Fillgens(benchmark::State& state) {
  xbase::DataSession s;
  s.setDeletedHidden(true);
  s.use(garden() / "data", "genstru");
  s.use(garden() / "data", "gendata");
  size_t rows = 0;
  for (auto _ : state) {
    rows = data::fillgens(s, 999999999999.0, true).size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["genera"] = static_cast<double>(rows);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawOrderedScan(benchmark::State& state) {
  xbase::DataSession s;
  s.setDeletedHidden(true);
  xbase::WorkArea& stru = s.use(garden() / "data", "genstru");
  stru.setOrder("gcxsonxde");
  for (auto _ : state) {
    double sum = 0;
    for (stru.goTop(); !stru.eof(); stru.skip()) sum += stru.get("dadcd").num();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The built-in demo, for the start of the program as a user sees it.
const fs::path& demo() {
  static fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("kr619-bench-demo-" + std::to_string(port::processId()));
    fs::remove_all(r);
    data::makeDemo(r);
    return r;
  }();
  return root;
}

// The whole program as a user starts it: process, Qt, the session, the
// tables and the first screen on screen, next to the same binary showing an
// empty dialog.
void runProgram(benchmark::State& state, const char* probe) {
  const std::vector<std::string> argv = {KR619_BIN, "--data", port::utf8(demo() / "data"),
                                         "--program", port::utf8(demo() / "program"),
                                         "--startup-probe", probe};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  for (auto _ : state) {
    std::error_code ec;
    // Its output and messages are read and dropped.
    port::Process p = port::Process::start(argv, {.output = true, .mergeErrors = true}, ec);
    if (ec) {
      state.SkipWithError("kr619 did not start");
      break;
    }
    char buf[4096];
    while (p.read(buf, sizeof buf, ec) > 0) {
    }
    if (p.wait() != 0) state.SkipWithError("kr619 did not end cleanly");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ProgramToFirstScreen(benchmark::State& state) { runProgram(state, "first"); }
void BM_ProgramToEmptyDialog(benchmark::State& state) { runProgram(state, "empty"); }

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Each piece of work alternates with the raw work it is measured
  // against, so that a change in the machine's load touches both.
  for (int i = 0; i < 5; ++i) {
    benchmark::RegisterBenchmark("program_to_first_screen", BM_ProgramToFirstScreen)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("program_to_empty_dialog", BM_ProgramToEmptyDialog)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (int i = 0; i < 5; ++i) {
    benchmark::RegisterBenchmark("fillgens", BM_Fillgens)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw_ordered_scan", BM_RawOrderedScan)->Unit(benchmark::kMillisecond);
  }
  benchsupport::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmedians\n");
  benchsupport::printTimeRatio(reporter, "fillgens / raw ordered scan", "fillgens", "raw_ordered_scan", 2.0);
  benchsupport::printTimeRatio(reporter, "start to first screen / to an empty dialog", "program_to_first_screen",
                               "program_to_empty_dialog", 1.5);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(garden(), ec);
  fs::remove_all(demo(), ec);
  return 0;
}
