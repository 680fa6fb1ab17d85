// The structural index against SQLite's indexes on the same work, on a
// 200,000-row table of the plants layout filled with synthetic data and
// carrying the fixture's three tags (plantno, gcxsc, name): random seeks by
// a leading key, a full scan in the order of the longest key, appends that
// keep every tag current, and building a tag. SQLite gets a rowid table with
// the equivalent columns and an index for each tag whose key is built the
// same way, prepared statements, one transaction per pass and
// synchronous=OFF. Both sides turn what they read into xbase::Value, the
// form the rest of the program consumes; ours reads through a work area, as
// the program does.
//
// After the runs a summary sets our rates against SQLite's and the targets:
// seeks and ordered scans at least as fast; appends in one batch and in
// exclusive use at least 0.9 times as fast, and appends that each take and
// release the locks at least 0.6 times.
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

#include "xbase/cdx.h"
#include "xbase/datasession.h"
#include "port/system.h"
#include "xbase/strings.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using namespace xbase;

namespace {

constexpr uint32_t kRows = 200000;
constexpr int kSeeks = 100000;
constexpr int kAppends = 50000;
constexpr uint32_t kGenera = 2500;
constexpr uint32_t kSpecies = 400;

// The fixture's tags, and SQLite's indexes with the same keys.
struct TagDef {
  const char* name;
  const char* expression;
  const char* sqliteIndex;
};
const TagDef kTags[] = {
    {"plantno", "plantno", "CREATE INDEX plants_plantno ON plants (plantno)"},
    {"gcxsc", "Str( genuscd, 10 ) + Str( speciescd, 10 )",
     "CREATE INDEX plants_gcxsc ON plants (genuscd, speciescd)"},
    {"name", "Upper( genus + species + cultivar )",
     "CREATE INDEX plants_name ON plants (upper(genus || species || cultivar))"},
};
const char* const kSqliteNameOrder = "upper(genus || species || cultivar)";

// ---------------------------------------------------------------------------
// SQLite helpers

using benchsupport::Db;
using benchsupport::Stmt;
using benchsupport::sqlCheck;

// SQLite's plan for `sql`, one step a line, so that a comparison is only
// made when SQLite answers from its index as we do from ours.
std::string queryPlan(Db& d, const std::string& sql) {
  Stmt q(d, "EXPLAIN QUERY PLAN " + sql);
  std::string plan;
  while (sqlite3_step(q.s) == SQLITE_ROW) plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 3))) + "\n";
  return plan;
}

void requireIndexPlan(Db& d, const std::string& sql, const std::string& index) {
  std::string plan = queryPlan(d, sql);
  if (plan.find(index) == std::string::npos || plan.find("TEMP B-TREE") != std::string::npos)
    throw std::runtime_error("SQLite does not answer \"" + sql + "\" from " + index + ":\n" + plan);
}

// ---------------------------------------------------------------------------
// The data

const char* const kSyllables[] = {"an", "bel", "cor", "dra", "el", "fo", "gla", "hir", "ia", "ju", "ka", "lo", "mi",
                                  "nus", "or", "pha", "qui", "ro", "sa", "tus", "um", "va", "xy", "ze"};

std::string word(std::mt19937& g, size_t maxLen) {
  std::string w;
  size_t want = 4 + g() % 12;
  while (w.size() < want) w += kSyllables[g() % std::size(kSyllables)];
  if (w.size() > maxLen) w.resize(maxLen);
  return w;
}

std::string str10(uint32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%10u", n);
  return buf;
}

struct Row {
  uint32_t plantno, genuscd, speciescd, divcd;
  std::string genus, species, cultivar;
};

class Workspace {
 public:
  static Workspace& get() {
    static Workspace w;
    return w;
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir;
  fs::path plainDir, indexedDir;       // plants.dbf without and with its .cdx
  fs::path plainSqlite, indexedSqlite;  // the same for SQLite
  std::vector<FieldSpec> specs;
  std::vector<std::string> columns;
  int fPlantno = -1, fGenuscd = -1, fSpeciescd = -1, fDivcd = -1, fGenus = -1, fSpecies = -1, fCultivar = -1;
  std::vector<Row> appendRows;
  std::vector<uint32_t> seekGenera;
  // The sum of the plant numbers the seeks land on, as the data implies.
  uint64_t seekLandingSum = 0;

 private:
  Workspace() {
    dir = fs::temp_directory_path() / ("kr619-cdxbench-" + std::to_string(port::processId()));
    plainDir = dir / "plain";
    indexedDir = dir / "indexed";
    fs::create_directories(plainDir);
    fs::create_directories(indexedDir);
    plainSqlite = dir / "plain.sqlite";
    indexedSqlite = dir / "indexed.sqlite";
    {
      auto fixture = Table::open(fs::path(FIXTURES_DIR) / "foreign" / "plants.dbf", {.readOnly = true});
      for (const FieldDef& f : fixture->fields()) {
        specs.push_back({f.name, f.type, f.width, f.decimals, f.nullable(), f.binary()});
        columns.push_back(lower(f.name));
      }
      fPlantno = fixture->fieldIndex("plantno");
      fGenuscd = fixture->fieldIndex("genuscd");
      fSpeciescd = fixture->fieldIndex("speciescd");
      fDivcd = fixture->fieldIndex("divcd");
      fGenus = fixture->fieldIndex("genus");
      fSpecies = fixture->fieldIndex("species");
      fCultivar = fixture->fieldIndex("cultivar");
      if (std::min({fPlantno, fGenuscd, fSpeciescd, fDivcd, fGenus, fSpecies, fCultivar}) < 0)
        throw std::runtime_error("the plants layout lacks a field the tags use");
      for (size_t j = 0; j < specs.size(); ++j) {
        int i = static_cast<int>(j);
        bool text = i == fGenus || i == fSpecies || i == fCultivar;
        if (specs[j].type != (text ? 'C' : 'N')) throw std::runtime_error("unexpected field type in the plants layout");
      }
    }

    // Every genus and species code has its name, as in the real data.
    std::mt19937 g(20240601);
    auto width = [&](int f) { return static_cast<size_t>(specs[static_cast<size_t>(f)].width); };
    std::vector<std::string> genusNames(kGenera + 1), speciesNames(kSpecies + 1);
    for (auto& n : genusNames) n = word(g, width(fGenus));
    for (auto& n : speciesNames) n = word(g, width(fSpecies));
    auto makeRow = [&](uint32_t plantno) {
      Row r;
      r.plantno = plantno;
      r.genuscd = 1 + g() % kGenera;
      r.speciescd = 1 + g() % kSpecies;
      r.divcd = 1 + g() % 50;
      r.genus = genusNames[r.genuscd];
      r.species = speciesNames[r.speciescd];
      if (g() % 3) r.cultivar = "'" + word(g, width(fCultivar) - 2) + "'";
      // Mixed case, so that Upper() has work to do.
      r.genus[0] = static_cast<char>(r.genus[0] - 'a' + 'A');
      return r;
    };
    std::vector<Row> rows;
    rows.reserve(kRows);
    for (uint32_t i = 1; i <= kRows; ++i) rows.push_back(makeRow(i));
    for (uint32_t i = 1; i <= static_cast<uint32_t>(kAppends); ++i) appendRows.push_back(makeRow(kRows + i));

    // The seeks ask for genera that occur; each lands on the genus's entry
    // with the lowest species code, the lowest record among equals.
    std::vector<const Row*> firstOf(kGenera + 1, nullptr);
    for (const Row& r : rows) {
      const Row*& f = firstOf[r.genuscd];
      if (!f || r.speciescd < f->speciescd) f = &r;
    }
    std::mt19937 s(7);
    for (int i = 0; i < kSeeks; ++i) {
      uint32_t genus = rows[s() % kRows].genuscd;
      seekGenera.push_back(genus);
      seekLandingSum += firstOf[genus]->plantno;
    }

    {
      auto t = Table::create(plainDir / "plants.dbf", specs);
      appendAll(*t, rows);
    }
    fs::copy_file(plainDir / "plants.dbf", indexedDir / "plants.dbf");
    {
      auto t = Table::open(indexedDir / "plants.dbf", {.exclusive = true});
      auto index = StructuralIndex::create(indexedDir / "plants.cdx", *t);
      for (const TagDef& tag : kTags) index->createTag(tag.name, tag.expression, "", {});
    }
    {
      Db d(plainSqlite);
      std::string create = "CREATE TABLE plants (";
      for (size_t j = 0; j < specs.size(); ++j) create += (j ? ", " : "") + columns[j] + (specs[j].type == 'C' ? " TEXT" : " INTEGER");
      d.exec(create + ")");
      insertAll(d, rows);
    }
    fs::copy_file(plainSqlite, indexedSqlite);
    {
      Db d(indexedSqlite);
      for (const TagDef& tag : kTags) d.exec(tag.sqliteIndex);
      requireIndexPlan(d, seekSql(), "plants_gcxsc");
      requireIndexPlan(d, scanSql(), "plants_name");
    }
  }

 public:
  std::string seekSql() const {
    return "SELECT plantno, genus FROM plants WHERE genuscd = ? ORDER BY genuscd, speciescd LIMIT 1";
  }
  std::string scanSql() const { return std::string("SELECT plantno, genus FROM plants ORDER BY ") + kSqliteNameOrder; }

  void appendAll(Table& t, const std::vector<Row>& rows) const {
    std::string rec = t.blankRecord();
    for (const Row& r : rows) {
      t.setValue(rec, fPlantno, Value::number(r.plantno));
      t.setValue(rec, fGenuscd, Value::number(r.genuscd));
      t.setValue(rec, fSpeciescd, Value::number(r.speciescd));
      t.setValue(rec, fDivcd, Value::number(r.divcd));
      t.setValue(rec, fGenus, Value::text(r.genus));
      t.setValue(rec, fSpecies, Value::text(r.species));
      t.setValue(rec, fCultivar, Value::text(r.cultivar));
      t.appendRecord(rec);
    }
  }

  void insertAll(Db& d, const std::vector<Row>& rows) const {
    std::string sql = "INSERT INTO plants (" + columns[static_cast<size_t>(fPlantno)] + ", " +
                      columns[static_cast<size_t>(fGenuscd)] + ", " + columns[static_cast<size_t>(fSpeciescd)] + ", " +
                      columns[static_cast<size_t>(fDivcd)] + ", " + columns[static_cast<size_t>(fGenus)] + ", " +
                      columns[static_cast<size_t>(fSpecies)] + ", " + columns[static_cast<size_t>(fCultivar)] +
                      ") VALUES (?, ?, ?, ?, ?, ?, ?)";
    Stmt ins(d, sql);
    d.exec("BEGIN");
    for (const Row& r : rows) {
      sqlite3_bind_int64(ins.s, 1, r.plantno);
      sqlite3_bind_int64(ins.s, 2, r.genuscd);
      sqlite3_bind_int64(ins.s, 3, r.speciescd);
      sqlite3_bind_int64(ins.s, 4, r.divcd);
      sqlite3_bind_text(ins.s, 5, r.genus.data(), static_cast<int>(r.genus.size()), SQLITE_STATIC);
      sqlite3_bind_text(ins.s, 6, r.species.data(), static_cast<int>(r.species.size()), SQLITE_STATIC);
      sqlite3_bind_text(ins.s, 7, r.cultivar.data(), static_cast<int>(r.cultivar.size()), SQLITE_STATIC);
      sqlCheck(sqlite3_step(ins.s), d.db, "insert");
      sqlite3_reset(ins.s);
    }
    d.exec("COMMIT");
  }
};

// The two values read from a row: plantno and genus.
double readTwo(const WorkArea& wa, const Workspace& w) {
  Value a = wa.get(w.fPlantno);
  Value b = wa.get(w.fGenus);
  benchmark::DoNotOptimize(b);
  return a.num();
}

double readTwo(sqlite3_stmt* s) {
  Value a = Value::number(sqlite3_column_double(s, 0));
  Value b = Value::text(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                    static_cast<size_t>(sqlite3_column_bytes(s, 1))));
  benchmark::DoNotOptimize(b);
  return a.num();
}

// ---------------------------------------------------------------------------
// Seeks and ordered scans

void seekXbase(benchmark::State& state) {
  Workspace& w = Workspace::get();
  DataSession session;
  WorkArea& wa = session.use(w.indexedDir, "plants");
  wa.setOrder("gcxsc");
  uint64_t sum = 0;
  for (auto _ : state) {
    for (uint32_t genus : w.seekGenera) {
      if (wa.seek(Value::text(str10(genus)))) sum += static_cast<uint64_t>(readTwo(wa, w));
    }
  }
  if (sum != w.seekLandingSum * state.iterations()) state.SkipWithError("seeks landed on the wrong records");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSeeks);
}

void seekSqlite(benchmark::State& state) {
  Workspace& w = Workspace::get();
  Db d(w.indexedSqlite);
  Stmt q(d, w.seekSql());
  uint64_t sum = 0;
  for (auto _ : state) {
    d.exec("BEGIN");
    for (uint32_t genus : w.seekGenera) {
      sqlite3_bind_int64(q.s, 1, genus);
      if (sqlite3_step(q.s) == SQLITE_ROW) sum += static_cast<uint64_t>(readTwo(q.s));
      sqlite3_reset(q.s);
    }
    d.exec("COMMIT");
  }
  if (sum != w.seekLandingSum * state.iterations()) state.SkipWithError("seeks landed on the wrong rows");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSeeks);
}

void orderedScanXbase(benchmark::State& state) {
  Workspace& w = Workspace::get();
  DataSession session;
  WorkArea& wa = session.use(w.indexedDir, "plants");
  wa.setOrder("name");
  int64_t rows = 0;
  for (auto _ : state) {
    for (wa.goTop(); !wa.eof(); wa.skip()) {
      readTwo(wa, w);
      ++rows;
    }
  }
  if (rows != static_cast<int64_t>(state.iterations()) * kRows) state.SkipWithError("scan missed rows");
  state.SetItemsProcessed(rows);
}

void orderedScanSqlite(benchmark::State& state) {
  Workspace& w = Workspace::get();
  Db d(w.indexedSqlite);
  Stmt q(d, w.scanSql());
  int64_t rows = 0;
  for (auto _ : state) {
    d.exec("BEGIN");
    while (sqlite3_step(q.s) == SQLITE_ROW) {
      readTwo(q.s);
      ++rows;
    }
    sqlite3_reset(q.s);
    d.exec("COMMIT");
  }
  if (rows != static_cast<int64_t>(state.iterations()) * kRows) state.SkipWithError("scan missed rows");
  state.SetItemsProcessed(rows);
}

// ---------------------------------------------------------------------------
// Appends with every tag kept current

enum class AppendUse {
  Exclusive,  // the table opened exclusively
  Shared,     // shared, every append taking and releasing the header and index locks
  Batch,      // shared, the appends as one batch under the file lock (as SQLite's one transaction)
};

// Each pass appends to a fresh copy of the indexed 200,000-row table; the
// time includes closing, when gathered changes are written.
void appendXbase(benchmark::State& state, AppendUse use) {
  Workspace& w = Workspace::get();
  fs::path copy = w.dir / "append";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(copy);
    fs::copy(w.indexedDir, copy);
    auto t = Table::open(copy / "plants.dbf", {.exclusive = use == AppendUse::Exclusive});
    auto index = StructuralIndex::open(copy / "plants.cdx", *t);
    t->setIndexMaintainer(index.get());
    state.ResumeTiming();
    if (use == AppendUse::Batch) {
      if (!t->beginBatch()) state.SkipWithError("no batch lock");
      index->deferWrites(true);
    }
    w.appendAll(*t, w.appendRows);
    if (use == AppendUse::Batch) {
      t->flushAppends();
      index->deferWrites(false);
      t->endBatch();
    }
    index.reset();
    t.reset();
    state.PauseTiming();
    // Every tag took every row.
    t = Table::open(copy / "plants.dbf", {.readOnly = true});
    index = StructuralIndex::open(copy / "plants.cdx", *t);
    for (const TagDef& tag : kTags)
      if (index->keyCount(index->findTag(tag.name)) != kRows + kAppends) state.SkipWithError("a tag missed appends");
    index.reset();
    t.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAppends);
}

void appendSqlite(benchmark::State& state) {
  Workspace& w = Workspace::get();
  fs::path copy = w.dir / "append.sqlite";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(w.indexedSqlite, copy, fs::copy_options::overwrite_existing);
    auto d = std::make_unique<Db>(copy);
    state.ResumeTiming();
    w.insertAll(*d, w.appendRows);
    d.reset();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAppends);
}

// ---------------------------------------------------------------------------
// Building a tag over the 200,000 rows

void buildXbase(benchmark::State& state, const TagDef& tag) {
  Workspace& w = Workspace::get();
  fs::path copy = w.dir / "build";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(copy);
    fs::copy(w.plainDir, copy);
    auto t = Table::open(copy / "plants.dbf", {.exclusive = true});
    auto index = StructuralIndex::create(copy / "plants.cdx", *t);
    state.ResumeTiming();
    index->createTag(tag.name, tag.expression, "", {});
    index.reset();
    t.reset();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}

void buildSqlite(benchmark::State& state, const TagDef& tag) {
  Workspace& w = Workspace::get();
  fs::path copy = w.dir / "build.sqlite";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(w.plainSqlite, copy, fs::copy_options::overwrite_existing);
    auto d = std::make_unique<Db>(copy);
    state.ResumeTiming();
    d->exec(tag.sqliteIndex);
    d.reset();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}

// ---------------------------------------------------------------------------
// Summary

using benchsupport::Collector;

void printSummary(const Collector& c) {
  struct Line {
    const char* what;
    const char* ours;
    const char* theirs;
    double target;  // 0: for information
  };
  const Line lines[] = {
      {"seeks by genus (gcxsc), 2 fields", "seek/xbase", "seek/sqlite", 1.0},
      {"scan in name order, 2 fields", "ordered_scan/xbase", "ordered_scan/sqlite", 1.0},
      {"appends, shared, one batch", "append/xbase_batch", "append/sqlite", 0.9},
      {"appends, exclusive use", "append/xbase_exclusive", "append/sqlite", 0.9},
      {"appends, shared, lock each", "append/xbase_shared", "append/sqlite", 0.6},
      {"build tag plantno", "build/xbase_plantno", "build/sqlite_plantno", 0.0},
      {"build tag gcxsc", "build/xbase_gcxsc", "build/sqlite_gcxsc", 0.0},
      {"build tag name", "build/xbase_name", "build/sqlite_name", 0.0},
  };
  std::printf("\nmedians                           %14s %14s %7s %7s\n", "xbase items/s", "sqlite items/s", "ratio",
              "target");
  for (const Line& l : lines) {
    double a = c.median(l.ours), b = c.median(l.theirs);
    if (a == 0 || b == 0) continue;
    double ratio = a / b;
    if (l.target > 0)
      std::printf("%-33s %14.0f %14.0f %7.2f %7.2f%s\n", l.what, a, b, ratio, l.target,
                  ratio >= l.target ? "" : "  MISSED");
    else
      std::printf("%-33s %14.0f %14.0f %7.2f %7s\n", l.what, a, b, ratio, "-");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  auto reg = [](const std::string& name, auto fn) {
    return benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  // Ours and SQLite's alternate, so that a change in the machine's load
  // during the run touches both.
  for (int i = 0; i < 5; ++i) {
    reg("seek/xbase", seekXbase);
    reg("seek/sqlite", seekSqlite);
  }
  for (int i = 0; i < 5; ++i) {
    reg("ordered_scan/xbase", orderedScanXbase);
    reg("ordered_scan/sqlite", orderedScanSqlite);
  }
  for (int i = 0; i < 3; ++i) {
    reg("append/xbase_batch", [](benchmark::State& s) { appendXbase(s, AppendUse::Batch); })->Iterations(1);
    reg("append/xbase_exclusive", [](benchmark::State& s) { appendXbase(s, AppendUse::Exclusive); })->Iterations(1);
    reg("append/sqlite", appendSqlite)->Iterations(1);
  }
  reg("append/xbase_shared", [](benchmark::State& s) { appendXbase(s, AppendUse::Shared); })->Iterations(1);
  for (int i = 0; i < 3; ++i) {
    for (const TagDef& tag : kTags) {
      reg(std::string("build/xbase_") + tag.name, [&tag](benchmark::State& s) { buildXbase(s, tag); })->Iterations(1);
      reg(std::string("build/sqlite_") + tag.name, [&tag](benchmark::State& s) { buildSqlite(s, tag); })->Iterations(1);
    }
  }
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
