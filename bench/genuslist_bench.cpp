// The genus list against the raw work it stands on: fillgens over 5,000
// genera and 50,000 genstru rows next to an ordered scan of the same rows,
// and the first screen's start to shown on the demo next to an empty dialog.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <filesystem>
#include <memory>

#include "data/demo.h"
#include "data/genuslist.h"
#include "data/layouts.h"
#include "screens/kr619s01.h"
#include "session/store.h"
#include "start/hostsession.h"
#include "start/opener.h"
#include "ui/dispatcher.h"
#include "ui/formhooks.h"
#include "ui/scriptedprompter.h"
#include "xbase/datasession.h"

namespace fs = std::filesystem;
using xbase::Value;

namespace {

constexpr int kGenera = 5000;
constexpr int kRows = 50000;

// One garden shared by every benchmark of the run.
const fs::path& garden() {
  static fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("kr619-bench-genus-" + std::to_string(::getpid()));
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
    fs::path r = fs::temp_directory_path() / ("kr619-bench-demo-" + std::to_string(::getpid()));
    fs::remove_all(r);
    data::makeDemo(r);
    return r;
  }();
  return root;
}

struct Host {
  session::Store vars;
  xbase::DataSession data;
  ui::ScriptedPrompter prompter;
  start::Opener opener;
  ui::Dispatcher dispatcher;
  ui::FormHooks hooks;
  ui::Context ctx{vars, data, prompter, opener, dispatcher, hooks};
  Host() {
    start::applyHostVars(vars, start::defaultHostVars(), {demo() / "data", demo() / "program", false});
    opener.setContext(&ctx);
  }
};

void waitShown(QWidget& w) {
  w.show();
  QApplication::processEvents();
}

void BM_FirstScreenShown(benchmark::State& state) {
  for (auto _ : state) {
    Host h;
    kr619::KR619S01 s(h.ctx);
    s.start();
    waitShown(s);
    s.close();
  }
}

void BM_EmptyDialogShown(benchmark::State& state) {
  for (auto _ : state) {
    Host h;
    QDialog d;
    d.resize(400, 420);
    waitShown(d);
    d.close();
  }
}

}  // namespace

BENCHMARK(BM_Fillgens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOrderedScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScreenShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyDialogShown)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::error_code ec;
  fs::remove_all(garden(), ec);
  fs::remove_all(demo(), ec);
  return 0;
}
