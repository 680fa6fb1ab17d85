// The divisions list against the raw work it stands on: filldivs on a genus
// of 999 nodes (9 divisions of 10 sub-divisions of 10) among other genera,
// next to a scan of the same rows in gcxdadxseq order reading the fields the
// list copies, resolved once as the list resolves them.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/divisionlist/divisionlist.h"
#include "data/layouts/layouts.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "port/system.h"
#include "bench_support.h"

namespace fs = std::filesystem;
using xbase::Value;

namespace {

constexpr double kGenus = 50;
constexpr int kNodes = 999;

void addGenus(xbase::WorkArea& stru, double genus) {
  double code = 2;
  auto add = [&](double dad, int seq, const std::string& desc) {
    double son = code++;
    stru.append({{"genuscd", Value::number(genus)}, {"dadcd", Value::number(dad)}, {"soncd", Value::number(son)},
                 {"divdesc", Value::text(desc)}, {"seq", Value::number(seq)}});
    return son;
  };
  for (int a = 0; a < 9; ++a) {
    double top = add(0, 9 - a, "Division " + std::to_string(a));
    for (int b = 0; b < 10; ++b) {
      double mid = add(top, 10 - b, "Sub-division " + std::to_string(a) + "." + std::to_string(b));
      for (int c = 0; c < 10; ++c) add(mid, c, "Group " + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c));
    }
  }
}

// One garden shared by every benchmark of the run: the genus measured and
// four others of the same size on either side of it.
const fs::path& garden() {
  static fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("kr619-bench-divs-" + std::to_string(port::processId()));
    fs::remove_all(r);
    data::ensureTables(r / "data", data::FolderKind::Data);
    xbase::DataSession s;
    xbase::WorkArea& stru = s.use(r / "data", "genstru");
    for (double g : {30.0, 40.0, kGenus, 60.0, 70.0}) addGenus(stru, g);
    return r;
  }();
  return root;
}

void BM_Filldivs(benchmark::State& state) {
  xbase::DataSession s;
  s.setDeletedHidden(true);
  s.use(garden() / "data", "genstru");
  size_t rows = 0;
  for (auto _ : state) {
    rows = data::filldivs(s, kGenus, 999999999999.0).size();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != kNodes) state.SkipWithError("the list does not hold every node");
  state.SetItemsProcessed(state.iterations() * kNodes);
}

void BM_RawSeqScan(benchmark::State& state) {
  xbase::DataSession s;
  s.setDeletedHidden(true);
  xbase::WorkArea& stru = s.use(garden() / "data", "genstru");
  stru.setOrder("gcxdadxseq");
  std::string key = xbase::xbaseStr(kGenus, 10, 0);
  size_t rows = 0;
  for (auto _ : state) {
    double sum = 0;
    size_t len = 0;
    rows = 0;
    stru.seekKeyBytes(key);
    const int fg = stru.fieldIndex("genuscd"), fd = stru.fieldIndex("dadcd"), fs = stru.fieldIndex("soncd"),
              fq = stru.fieldIndex("seq"), fx = stru.fieldIndex("divdesc");
    for (; !stru.eof() && stru.get(fg).num() == kGenus; stru.skip()) {
      sum += stru.get(fd).num() + stru.get(fs).num() + stru.get(fq).num();
      len += stru.get(fx).str().size();
      ++rows;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(len);
  }
  if (rows != kNodes) state.SkipWithError("the scan does not see every node");
  state.SetItemsProcessed(state.iterations() * kNodes);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The two alternate, so that a change in the machine's load during the
  // run touches both.
  for (int i = 0; i < 9; ++i) {
    benchmark::RegisterBenchmark("filldivs", BM_Filldivs)->Unit(benchmark::kMillisecond)->MinTime(0.2);
    benchmark::RegisterBenchmark("raw_seq_scan", BM_RawSeqScan)->Unit(benchmark::kMillisecond)->MinTime(0.2);
  }
  benchsupport::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmedians\n");
  benchsupport::printTimeRatio(reporter, "filldivs on 999 nodes / raw scan of them", "filldivs", "raw_seq_scan", 2.0);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(garden(), ec);
  return 0;
}
