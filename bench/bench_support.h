// What the benchmarks against SQLite share: a small SQLite wrapper and a
// reporter that keeps every repetition's rate for a summary by medians
// (single runs vary by a quarter or more on a busy machine).
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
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

}  // namespace benchsupport
