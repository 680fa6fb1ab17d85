// Several processes keeping one table's structural index current at once:
// four writers append records and change key fields of their own earlier
// ones (one of them in batches), and afterwards every tag must hold exactly
// one entry per record, under the record's current key.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/command.h"
#include "xbase/cdx.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;

namespace {

using testsupport::Child;

void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// ---------------------------------------------------------------------------
// What the writers store

constexpr int kWriters = 4;
constexpr int kBatchWriter = 4;  // appends in batches of kBatchSize, under the file lock
constexpr int kBatchSize = 10;
constexpr int kAppendsEach = 400;
constexpr int kRekeyEvery = 3;   // every third append is followed by a key change
constexpr int kPrefilled = 300;  // rows the parent writes first (writer 0), so the trees start deep

// A record's key fields follow from its writer, its sequence number and how
// often it was changed. Codes differ in length and start with a letter
// spread by a hash, so the writers' keys interleave all over the tree.
std::string codeFor(int who, int seq, int gen) {
  uint32_t h = static_cast<uint32_t>(who * 7919 + seq * 104729 + gen * 1299709) * 2654435761u;
  std::string code(1, static_cast<char>('A' + (h >> 8) % 26));
  code.append((h >> 16) % 18, static_cast<char>('a' + (h >> 4) % 26));
  char tail[32];
  std::snprintf(tail, sizeof tail, "-%d-%04d-%d", who, seq, gen);
  return code + tail;
}

double qtyFor(int who, int seq, int gen) { return (seq * 37 + who * 11 + gen * 101) % 500; }

// The earlier record (by sequence number) that writer `who` changes after
// its append number `seq`, or 0 for none; scattered, some records changed
// several times.
int rekeyTarget(int who, int seq) {
  if (seq % kRekeyEvery != 0) return 0;
  uint32_t h = static_cast<uint32_t>(seq) * 2654435761u + static_cast<uint32_t>(who) * 40503u;
  return 1 + static_cast<int>((h >> 7) % static_cast<uint32_t>(seq));
}

// How often each of writer `who`'s records (index seq - 1) was changed in the end.
std::vector<int> finalGenerations(int who) {
  std::vector<int> gens(kAppendsEach, 0);
  for (int seq = 1; seq <= kAppendsEach; ++seq)
    if (int target = rekeyTarget(who, seq)) ++gens[static_cast<size_t>(target - 1)];
  return gens;
}

std::vector<std::pair<std::string, Value>> fieldsFor(int who, int seq, int gen) {
  return {{"WHO", Value::number(who)},
          {"SEQ", Value::number(seq)},
          {"CODE", Value::text(codeFor(who, seq, gen))},
          {"QTY", Value::number(qtyFor(who, seq, gen))}};
}

// The tags: the character field the writers change, a numeric one they
// change too, and a character expression with many equal keys that they
// leave alone.
const struct {
  const char* name;
  const char* expression;
} kTags[] = {{"code", "code"}, {"qty", "qty"}, {"who", "Str( who, 2 )"}};

void makeTable(const std::filesystem::path& dir) {
  DataSession s;
  WorkArea& wa = s.createTable(dir / "shared.dbf", {{"WHO", 'N', 2}, {"SEQ", 'N', 5}, {"CODE", 'C', 40}, {"QTY", 'N', 8, 2}},
                               {}, {}, /*withIndex=*/true);
  for (const auto& tag : kTags) wa.index()->createTag(tag.name, tag.expression, "", {});
  for (int seq = 1; seq <= kPrefilled; ++seq) wa.append(fieldsFor(0, seq, 0));
}

// One writer: its own session and work area on the shared table; it starts
// when the parent releases it. Args: the folder, the writer's number.
TEST_CHILD_ROLE(writer) {
  int who = std::stoi(args.at(1));
  DataSession s;
  WorkArea& wa = s.use(port::pathFromUtf8(args.at(0)), "shared");
  testsupport::tell("ready");
  testsupport::waitForRelease();
  Table& t = wa.table();
  StructuralIndex& ix = *wa.index();
  bool batched = who == kBatchWriter;
  std::vector<uint32_t> recnos;
  std::vector<int> gens;
  for (int seq = 1; seq <= kAppendsEach; ++seq) {
    if (batched && seq % kBatchSize == 1) {
      require(t.beginBatch(), "no batch lock");
      ix.deferWrites(true);
    }
    wa.append(fieldsFor(who, seq, 0));
    recnos.push_back(wa.recno());
    gens.push_back(0);
    if (int target = rekeyTarget(who, seq)) {
      size_t i = static_cast<size_t>(target - 1);
      std::string code = codeFor(who, target, gens[i]);
      if (seq % 2) {
        // Find it by its key, among the others' changing entries.
        wa.setOrder("code");
        require(wa.seek(Value::text(code), true), "own record with code " + code + " not found");
        require(wa.recno() == recnos[i], "code " + code + " found on another record");
        wa.setOrder("");
      } else {
        wa.go(recnos[i]);
      }
      require(trimRight(wa.get("CODE").str()) == code, "record " + std::to_string(recnos[i]) + " holds another code");
      ++gens[i];
      wa.replace({{"CODE", Value::text(codeFor(who, target, gens[i]))}, {"QTY", Value::number(qtyFor(who, target, gens[i]))}});
    }
    if (batched && (seq % kBatchSize == 0 || seq == kAppendsEach)) {
      t.flushAppends();
      ix.deferWrites(false);
      t.endBatch();
    }
    // A writer that waits for a lock retries after a millisecond or more;
    // a pause leaves it room, so that the writers' steps interleave.
    if (!batched || seq % kBatchSize == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

TEST(CdxConcurrency, FourProcessesAppendingAndRekeyingLoseNoKey) {
  TempDir dir;
  makeTable(dir.path());

  std::vector<Child> kids;
  for (int who = 1; who <= kWriters; ++who) kids.push_back(Child::start("writer", {port::utf8(dir.path()), std::to_string(who)}));
  std::string line;
  for (Child& c : kids) ASSERT_TRUE(c.readLine(line) && line == "ready") << "a writer failed before it began";
  for (Child& c : kids) c.release();  // all writers go
  for (Child& c : kids) EXPECT_EQ(c.wait(), 0) << "a writer failed (see its message above)";
  if (HasFailure()) return;

  // Sound as another program sees it...
  testsupport::Ran check = testsupport::run(std::string(XBASE_TOOL) + " check " + testsupport::quote(dir / "shared.dbf"));
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("ok: 3 tags sound"), std::string::npos) << check.out;

  // ... and as we do.
  DataSession s;
  WorkArea& wa = s.use(dir.path(), "shared");
  StructuralIndex& ix = *wa.index();
  std::vector<std::string> report;
  EXPECT_TRUE(ix.check(report)) << testing::PrintToString(report);

  Table& t = wa.table();
  const uint32_t count = t.recordCount();
  ASSERT_EQ(count, static_cast<uint32_t>(kPrefilled + kWriters * kAppendsEach));
  std::map<int, std::vector<int>> gens;
  gens[0] = std::vector<int>(kPrefilled, 0);
  for (int who = 1; who <= kWriters; ++who) gens[who] = finalGenerations(who);
  std::map<std::pair<int, int>, uint32_t> seen;
  std::string rec;
  for (uint32_t r = 1; r <= count; ++r) {
    t.readRecord(r, rec);
    int who = static_cast<int>(t.getValue(rec, t.fieldIndex("WHO")).num());
    int seq = static_cast<int>(t.getValue(rec, t.fieldIndex("SEQ")).num());
    ASSERT_TRUE(gens.count(who) && seq >= 1 && static_cast<size_t>(seq) <= gens[who].size())
        << "record " << r << ": writer " << who << " row " << seq;
    EXPECT_TRUE(seen.emplace(std::make_pair(who, seq), r).second) << "writer " << who << " row " << seq << " stored twice";
    int gen = gens[who][static_cast<size_t>(seq - 1)];
    EXPECT_EQ(trimRight(t.getValue(rec, t.fieldIndex("CODE")).str()), codeFor(who, seq, gen)) << "record " << r;
    EXPECT_EQ(t.getValue(rec, t.fieldIndex("QTY")).num(), qtyFor(who, seq, gen)) << "record " << r;
  }

  // Every tag holds one entry per record, under its current key.
  for (const auto& tag : kTags) {
    SCOPED_TRACE(tag.name);
    int tg = ix.findTag(tag.name);
    ASSERT_GE(tg, 0);
    EXPECT_EQ(ix.keyCount(tg), count);
    int missing = 0;
    for (uint32_t r = 1; r <= count; ++r) {
      t.readRecord(r, rec);
      std::string key = ix.keyFor(tg, r, rec);
      IndexPosition p = ix.seek(tg, key);
      while (p.valid && p.key == key && p.recno != r) ix.moveNext(tg, p);
      if (!(p.valid && p.key == key && p.recno == r) && ++missing <= 5)
        ADD_FAILURE() << "record " << r << " is not under its key " << key;
    }
    EXPECT_EQ(missing, 0);
  }

  // The codes are all different: a seek by value lands on its record.
  wa.setOrder("code");
  for (const auto& [id, r] : seen) {
    std::string code = codeFor(id.first, id.second, gens[id.first][static_cast<size_t>(id.second - 1)]);
    ASSERT_TRUE(wa.seek(Value::text(code), true)) << code;
    EXPECT_EQ(wa.recno(), r) << code;
  }
}

}  // namespace
