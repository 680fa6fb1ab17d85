// What the benchmarks share: a small SQLite wrapper, a reporter that keeps
// every repetition's rate for a summary by medians (single runs vary by a
// quarter or more on a busy machine), and the summary of a piece of work
// against the raw work it stands on.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace benchsupport {

inline void sqlCheck(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

struct Db {
  sqlite3* db = nullptr;
  explicit Db(const std::filesystem::path& p) {
    sqlCheck(sqlite3_open(p.c_str(), &db), db, "open");
    exec("PRAGMA synchronous=OFF");
  }
  ~Db() { sqlite3_close(db); }
  void exec(const std::string& sql) { sqlCheck(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str()); }
};

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(Db& d, const std::string& sql) { sqlCheck(sqlite3_prepare_v2(d.db, sql.c_str(), -1, &s, nullptr), d.db, sql.c_str()); }
  ~Stmt() { sqlite3_finalize(s); }
};

class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::vector<double>> rates;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      auto it = r.counters.find("items_per_second");
      if (it != r.counters.end()) rates[r.run_name.function_name].push_back(it->second.value);
    }
  }
  double median(const std::string& name) const {
    auto it = rates.find(name);
    if (it == rates.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
};

// How many times longer `work` takes than `base` by their median rates
// (both count the same items), against the most the target allows.
inline void printTimeRatio(const Collector& c, const char* what, const std::string& work, const std::string& base,
                           double target) {
  double w = c.median(work), b = c.median(base);
  if (w <= 0 || b <= 0) {
    std::printf("%-44s no figures\n", what);
    return;
  }
  double ratio = b / w;
  std::printf("%-44s %6.2f times (target: within %.1f)%s\n", what, ratio, target, ratio <= target ? "" : "  MISSED");
}

}  // namespace benchsupport
