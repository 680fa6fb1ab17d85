// The table engine against SQLite on the same work, on a 200,000-row table of
// the plants layout filled with synthetic data: a full scan and random reads
// of four fields (two character, two numeric), and appends. SQLite gets a
// rowid table with the equivalent columns, prepared statements, one
// transaction per pass and synchronous=OFF. Both sides turn what they read
// into xbase::Value, the form the rest of the program consumes.
//
// After the runs a summary sets our rates against SQLite's and the targets:
// scan and random reads at least as fast, appends at least 0.8 times as fast.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "port/system.h"
#include "xbase/strings.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using namespace xbase;

namespace {

constexpr uint32_t kRows = 200000;
// Record reads and appends per pass; they multiply the iteration count in the item totals, so the
// rates are per row and not per pass.
constexpr int kRandomReads = 100000;
constexpr int kAppends = 100000;

// ---------------------------------------------------------------------------
// SQLite helpers

using benchsupport::Db;
using benchsupport::Stmt;
using benchsupport::sqlCheck;

// ---------------------------------------------------------------------------
// The data

// Syllables for plant-like names.
const char* const kSyllables[] = {"an", "bel", "cor", "dra", "el", "fo", "gla", "hir", "ia", "ju", "ka", "lo", "mi",
                                  "nus", "or", "pha", "qui", "ro", "sa", "tus", "um", "va", "xy", "ze"};

// Appends random syllables until the drawn length of 4 to 15 is reached. The last syllable may
// overshoot by two letters, so 17 is possible before the cut to maxLen. Taking the generator's raw
// output modulo a count, not a library distribution, gives the same words with any standard
// library.
std::string word(std::mt19937& g, size_t maxLen) {
  std::string w;
  size_t want = 4 + g() % 12;
  while (w.size() < want) w += kSyllables[g() % std::size(kSyllables)];
  if (w.size() > maxLen) w.resize(maxLen);
  return w;
}

// The synthetic rows and the two databases made from them, with the same rows in the same order on
// both sides. The benchmarks fetch it before their timed loops, so the costly construction is
// never measured. The append benchmarks work on copies, which keeps dbf and sqliteDb at kRows rows
// for the others.
class Workspace {
 public:
  // Built on the first call and kept until the program exits, so repeated runs share one data set.
  static Workspace& get() {
    static Workspace w;
    return w;
  }
  ~Workspace() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir, dbf, sqliteDb;
  // specs, columns and integerColumn run parallel: one index means the same field in all three, in
  // a row of values and in the table itself.
  std::vector<FieldSpec> specs;
  std::vector<std::string> columns;          // SQLite column names, in field order
  std::vector<bool> integerColumn;           // numeric fields without decimals
  int char1 = -1, char2 = -1, num1 = -1, num2 = -1;  // the four fields read
  std::vector<std::vector<Value>> appendRows;
  // Record numbers from 1 to kRows, repeats possible. They also serve as SQLite rowids.
  std::vector<uint32_t> randomRecnos;

  // The order here fixes the column numbers 0 to 3 that readFour takes from a statement.
  std::string readColumns() const {
    return columns[char1] + ", " + columns[char2] + ", " + columns[num1] + ", " + columns[num2];
  }

 private:
  Workspace() {
    dir = fs::temp_directory_path() / ("kr619-bench-" + std::to_string(port::processId()));
    fs::create_directories(dir);
    dbf = dir / "plants.dbf";
    sqliteDb = dir / "plants.sqlite";
    {
      // The layout of the fixture table; the bench table has no structural
      // index, so the engine has no index to maintain.
      auto fixture = Table::open(fs::path(FIXTURES_DIR) / "foreign" / "plants.dbf", {.readOnly = true});
      for (const FieldDef& f : fixture->fields()) {
        if (f.type != 'C' && f.type != 'N') throw std::runtime_error("unexpected field type in the plants layout");
        specs.push_back({f.name, f.type, f.width, f.decimals, f.nullable(), f.binary()});
        columns.push_back(lower(f.name));
        integerColumn.push_back(f.type == 'N' && f.decimals == 0);
        int i = static_cast<int>(specs.size()) - 1;
        // The references pick the pair for the field's type, and the first two fields of each type
        // win. With types C, N, C, C this gives char1 = 0, num1 = 1, char2 = 2, and the fourth
        // field changes nothing.
        int& first = f.type == 'C' ? char1 : num1;
        int& second = f.type == 'C' ? char2 : num2;
        if (first < 0)
          first = i;
        else if (second < 0)
          second = i;
      }
      // A second index is set only after its first, so testing the two seconds covers all four.
      if (char2 < 0 || num2 < 0) throw std::runtime_error("the plants layout lacks two character and two numeric fields");
    }
    // The fixed seed gives the same rows on each run, so results from different runs compare.
    std::mt19937 g(20240601);
    std::vector<std::vector<Value>> rows;
    rows.reserve(kRows);
    // One sequence feeds both sets: i below 200,000 goes to the initial rows, which are dropped
    // after loading, and the next 100,000 to appendRows, which stay in memory for the timed
    // appends.
    for (uint32_t i = 0; i < kRows + kAppends; ++i) {
      std::vector<Value>& row = i < kRows ? rows.emplace_back() : appendRows.emplace_back();
      for (size_t j = 0; j < specs.size(); ++j) {
        const FieldSpec& s = specs[j];
        if (s.type == 'C') {
          std::string text = word(g, static_cast<size_t>(s.width));
          // About one value in three gets a second word. Both words may already fill the field,
          // hence the second cut to its width.
          if (g() % 3 == 0) text = text + " " + word(g, static_cast<size_t>(s.width));
          if (text.size() > static_cast<size_t>(s.width)) text.resize(static_cast<size_t>(s.width));
          row.push_back(Value::text(text));
        } else {
          // The limit is ten to the power of width - 1, at most 10^6: width 4 gives 0 to 999,
          // width 8 gives 0 to 999,999, width 1 gives just 0. A numeric first field gets a running
          // number instead, which goes on from 200,001 in appendRows.
          double limit = 1;
          for (int k = 0; k < std::min(s.width - 1, 6); ++k) limit *= 10;
          row.push_back(Value::number(j == 0 ? i + 1 : static_cast<double>(g() % static_cast<uint32_t>(limit))));
        }
      }
    }
    {
      auto t = Table::create(dbf, specs);
      appendAll(*t, rows);
    }
    {
      Db d(sqliteDb);
      std::string create = "CREATE TABLE plants (";
      for (size_t j = 0; j < specs.size(); ++j)
        create += (j ? ", " : "") + columns[j] + (specs[j].type == 'C' ? " TEXT" : integerColumn[j] ? " INTEGER" : " REAL");
      // No primary key is declared, so SQLite numbers the rowids itself from 1 in insertion order.
      // That makes rowid r the same row as record r of the table, which the random reads rely on.
      d.exec(create + ")");
      insertAll(d, rows);
    }
    // A generator of its own keeps the chosen records the same when the row data changes.
    std::mt19937 r(7);
    for (int i = 0; i < kRandomReads; ++i) randomRecnos.push_back(1 + r() % kRows);
  }

 public:
  // Loads the initial table and is also the timed work of appendXbase. One record buffer serves
  // all rows, so a row must hold a value for each field; a shorter one would carry over values
  // from the row before.
  void appendAll(Table& t, const std::vector<std::vector<Value>>& rows) const {
    std::string rec = t.blankRecord();
    for (const auto& row : rows) {
      for (size_t j = 0; j < row.size(); ++j) t.setValue(rec, static_cast<int>(j), row[j]);
      t.appendRecord(rec);
    }
  }

  // The SQLite counterpart of appendAll, likewise used for loading and for timing. Preparing the
  // statement and the commit are part of the measured time.
  void insertAll(Db& d, const std::vector<std::vector<Value>>& rows) const {
    std::string sql = "INSERT INTO plants VALUES (";
    for (size_t j = 0; j < columns.size(); ++j) sql += j ? ", ?" : "?";
    Stmt ins(d, sql + ")");
    d.exec("BEGIN");
    for (const auto& row : rows) {
      for (size_t j = 0; j < row.size(); ++j) {
        const Value& v = row[j];
        // SQLite numbers its parameters from 1, the row's values from 0.
        int col = static_cast<int>(j) + 1;
        // SQLITE_STATIC means that SQLite keeps the pointer and makes no copy, so the text must
        // stay in place until the row has been stepped.
        if (v.isText())
          sqlite3_bind_text(ins.s, col, v.str().data(), static_cast<int>(v.str().size()), SQLITE_STATIC);
        else if (integerColumn[j])
          sqlite3_bind_int64(ins.s, col, static_cast<sqlite3_int64>(v.num()));
        else
          sqlite3_bind_double(ins.s, col, v.num());
      }
      sqlCheck(sqlite3_step(ins.s), d.db, "insert");
      // A stepped statement must be reset before new values can be bound to it.
      sqlite3_reset(ins.s);
    }
    d.exec("COMMIT");
  }
};

// ---------------------------------------------------------------------------
// The four values of a row, as each side delivers them

void readFour(const Table& t, const Workspace& w, const std::string& rec) {
  Value a = t.getValue(rec, w.char1);
  Value b = t.getValue(rec, w.char2);
  Value c = t.getValue(rec, w.num1);
  Value d = t.getValue(rec, w.num2);
  // Without these the compiler could drop values nobody uses, and with them the work being
  // measured.
  benchmark::DoNotOptimize(a);
  benchmark::DoNotOptimize(b);
  benchmark::DoNotOptimize(c);
  benchmark::DoNotOptimize(d);
}

void readFour(sqlite3_stmt* s) {
  // The column's pointer is valid only until the next step or reset, so the text is copied here.
  // The byte count spares a search for the end.
  Value a = Value::text(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                    static_cast<size_t>(sqlite3_column_bytes(s, 0))));
  Value b = Value::text(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                    static_cast<size_t>(sqlite3_column_bytes(s, 1))));
  Value c = Value::number(sqlite3_column_double(s, 2));
  Value d = Value::number(sqlite3_column_double(s, 3));
  benchmark::DoNotOptimize(a);
  benchmark::DoNotOptimize(b);
  benchmark::DoNotOptimize(c);
  benchmark::DoNotOptimize(d);
}

// ---------------------------------------------------------------------------
// The benchmarks

void scanXbase(benchmark::State& state) {
  Workspace& w = Workspace::get();
  auto t = Table::open(w.dbf);
  uint32_t n = t->recordCount();
  // Kept outside the loops so that its memory can be reused from record to record.
  std::string rec;
  for (auto _ : state) {
    for (uint32_t r = 1; r <= n; ++r) {
      t->readRecord(r, rec);
      readFour(*t, w, rec);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void scanSqlite(benchmark::State& state) {
  Workspace& w = Workspace::get();
  Db d(w.sqliteDb);
  Stmt q(d, "SELECT " + w.readColumns() + " FROM plants");
  int64_t rows = 0;
  for (auto _ : state) {
    d.exec("BEGIN");
    // An error ends this loop just as the end of the rows does; the row count after the timing
    // tells them apart.
    while (sqlite3_step(q.s) == SQLITE_ROW) {
      readFour(q.s);
      ++rows;
    }
    sqlite3_reset(q.s);
    d.exec("COMMIT");
  }
  if (rows != static_cast<int64_t>(state.iterations()) * kRows) state.SkipWithError("scan missed rows");
  state.SetItemsProcessed(rows);
}

void randomXbase(benchmark::State& state) {
  Workspace& w = Workspace::get();
  auto t = Table::open(w.dbf);
  std::string rec;
  for (auto _ : state) {
    for (uint32_t r : w.randomRecnos) {
      t->readRecord(r, rec);
      readFour(*t, w, rec);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRandomReads);
}

void randomSqlite(benchmark::State& state) {
  Workspace& w = Workspace::get();
  Db d(w.sqliteDb);
  Stmt q(d, "SELECT " + w.readColumns() + " FROM plants WHERE rowid = ?");
  int64_t rows = 0;
  for (auto _ : state) {
    // Without the surrounding transaction each look-up would start and end a read transaction of
    // its own.
    d.exec("BEGIN");
    for (uint32_t r : w.randomRecnos) {
      sqlite3_bind_int64(q.s, 1, r);
      // A rowid matches at most one row, so a single step is enough.
      if (sqlite3_step(q.s) == SQLITE_ROW) {
        readFour(q.s);
        ++rows;
      }
      sqlite3_reset(q.s);
    }
    d.exec("COMMIT");
  }
  if (rows != static_cast<int64_t>(state.iterations()) * kRandomReads) state.SkipWithError("rowid look-ups missed");
  state.SetItemsProcessed(rows);
}

// How the appends share the table with other programs.
enum class AppendUse {
  Exclusive,  // the table opened exclusively
  Shared,     // shared, every append taking and releasing the header lock
  Batch,      // shared, the appends as one batch under the file lock (as SQLite's one transaction)
};

// Each pass appends to a fresh copy of the 200,000-row table.
void appendXbase(benchmark::State& state, AppendUse use) {
  Workspace& w = Workspace::get();
  fs::path copy = w.dir / "append.dbf";
  for (auto _ : state) {
    state.PauseTiming();
    // Overwriting the last pass's file stops the table from growing from pass to pass. Copying and
    // opening stay outside the timing.
    fs::copy_file(w.dbf, copy, fs::copy_options::overwrite_existing);
    auto t = Table::open(copy, {.exclusive = use == AppendUse::Exclusive});
    state.ResumeTiming();
    if (use == AppendUse::Batch && !t->beginBatch()) state.SkipWithError("no batch lock");
    w.appendAll(*t, w.appendRows);
    if (use == AppendUse::Batch) t->endBatch();
    // Closing falls inside the timed part, so whatever it still has to write counts. appendSqlite
    // does the same.
    t.reset();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAppends);
}

void appendSqlite(benchmark::State& state) {
  Workspace& w = Workspace::get();
  fs::path copy = w.dir / "append.sqlite";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(w.sqliteDb, copy, fs::copy_options::overwrite_existing);
    auto d = std::make_unique<Db>(copy);
    state.ResumeTiming();
    w.insertAll(*d, w.appendRows);
    d.reset();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAppends);
}

// ---------------------------------------------------------------------------
// Summary

using benchsupport::Collector;

// The names in the lines must match those registered in main, or the medians are not found.
void printSummary(const Collector& c) {
  struct Line {
    const char* what;
    const char* ours;
    const char* theirs;
    double target;
  };
  const Line lines[] = {
      {"full scan, 4 fields", "scan/xbase", "scan/sqlite", 1.0},
      {"random reads, 4 fields", "random_read/xbase", "random_read/sqlite", 1.0},
      {"appends, exclusive use", "append/xbase_exclusive", "append/sqlite", 0.8},
      {"appends, shared, one batch", "append/xbase_batch", "append/sqlite", 0.8},
      {"appends, shared, lock each", "append/xbase_shared", "append/sqlite", 0.0},
  };
  std::printf("\nmedians         %14s %14s %7s %7s\n", "xbase items/s", "sqlite items/s", "ratio", "target");
  for (const Line& l : lines) {
    double a = c.median(l.ours), b = c.median(l.theirs);
    // A benchmark without a result, as when a filter left it out, drops its line; this also avoids
    // dividing by zero.
    if (a == 0 || b == 0) continue;
    double ratio = a / b;
    // The unrounded ratio is compared, so 0.797 prints as 0.80 and still misses a target of 0.8. A
    // target of 0.0 cannot be missed: that line is for information.
    std::printf("%-30s %14.0f %14.0f %7.2f %6.2f%s\n", l.what, a, b, ratio, l.target, ratio >= l.target ? "" : "  MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Real time counts waiting for the disk, which CPU time would leave out. The benchmark is
  // returned so that callers can set more on it.
  auto reg = [](const char* name, auto fn) {
    return benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  // Ours and SQLite's alternate, so that a change in the machine's load
  // during the run touches both.
  for (int i = 0; i < 5; ++i) {
    reg("scan/xbase", scanXbase);
    reg("scan/sqlite", scanSqlite);
  }
  // Registering one name several times gives several results, from which the summary takes the
  // median.
  for (int i = 0; i < 5; ++i) {
    reg("random_read/xbase", randomXbase);
    reg("random_read/sqlite", randomSqlite);
  }
  for (int i = 0; i < 3; ++i) {
    // One iteration fixes a run at a single pass of 100,000 appends, since the library would
    // otherwise choose the number of passes.
    reg("append/xbase_exclusive", [](benchmark::State& s) { appendXbase(s, AppendUse::Exclusive); })->Iterations(1);
    reg("append/xbase_batch", [](benchmark::State& s) { appendXbase(s, AppendUse::Batch); })->Iterations(1);
    reg("append/xbase_shared", [](benchmark::State& s) { appendXbase(s, AppendUse::Shared); })->Iterations(1);
    reg("append/sqlite", appendSqlite)->Iterations(1);
  }
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter);
  benchmark::Shutdown();
  // A missed target shows in the printed summary and does not change the exit code.
  return 0;
}
