// Keeping tags current through the table, as other engines see it: copies
// of the fixtures changed through Table with the index as maintainer stay
// sound, and Debian's Perl XBase::Index reads every tag we wrote in the
// order we expect; locks, the update counter, candidate and unique rules,
// read-only tags, tag creation, removal and reindexing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <tuple>
#include <map>
#include <fstream>

#include "xbase/cdx.h"
#include "xbase/cdx_key.h"
#include "xbase/cdx_page.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "testutil.h"

using namespace xbase;
using testutil::errorCode;
using testutil::TempDir;

namespace {

// Lower-case digits match what Perl's unpack('H*') prints. The loop variable is unsigned because a
// plain char above 127 may be negative, and the shift would then index before the digit table. The
// byte 'a' (0x61) comes out as "61".
std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h += d[c >> 4];
    h += d[c & 15];
  }
  return h;
}

// Standard error is folded into the output, so when a script dies its message appears in the
// failed comparison. A run that doesn't end with status 0 gets an "exit" prefix, which no expected
// walk contains.
std::string run(const std::string& cmd) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return "popen failed";
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose gives the wait status, not the bare exit code: on Linux a script that exits with 2 is
  // reported as "exit 512".
  int rc = pclose(p);
  if (rc != 0) out = "exit " + std::to_string(rc) + ": " + out;
  return out;
}

// How Perl's XBase::Index walks a tag: "recno key" lines, text keys in hex
// without their trailing blanks (it drops them), numbers as values. Where a
// key repeats bytes from the blank tail of the key before it (as the other
// engine's leaves do too), that reader fills in NULs for the blanks; they
// are turned back into blanks here.
std::string perlWalk(const std::filesystem::path& cdx, const std::string& tag, char type) {
  // The script goes beside the index, so it stays in the test's own directory. Each call writes it
  // again.
  std::filesystem::path pl = cdx.parent_path() / "walk.pl";
  testutil::writeFile(pl,
                      "use strict; use XBase::Index;\n"
                      "my ($file, $tag, $type) = @ARGV;\n"
                      "my $i = XBase::Index->new($file, tag => $tag, type => $type) or die XBase::Index->errstr;\n"
                      "$i->prepare_select; binmode STDOUT;\n"
                      "while (my ($k, $r) = $i->fetch) {\n"
                      "  if ($type eq 'C') { $k =~ tr/\\0/ /; $k =~ s/ +$//; print \"$r \", unpack('H*', $k), \"\\n\" }\n"
                      "  else { printf \"%d %.4f\\n\", $r, $k }\n"
                      "}\n");
  // The command line passes through the shell unquoted, so the path must hold no blanks. Logical
  // keys are read as text, and all other types but 'C' as numbers; ourWalk has to split the types
  // the same way or the two outputs can't match.
  return run("perl " + pl.string() + " " + cdx.string() + " " + tag + " " + (type == 'C' || type == 'L' ? "C" : "N"));
}

// The same walk from our side, in stored (ascending) order.
std::string ourWalk(StructuralIndex& ix, int tag) {
  const TagInfo& info = ix.tagInfo(tag);
  std::vector<std::string> lines;
  for (IndexPosition p = ix.first(tag); p.valid; ix.moveNext(tag, p)) {
    char buf[64];
    if (info.keyType == 'C' || info.keyType == 'L') {
      // Trimming works on a copy, so the position that moveNext continues from keeps its full key.
      // The key "ab  " of record 5 gives the line "5 6162".
      std::string k = p.key;
      while (!k.empty() && k.back() == ' ') k.pop_back();
      lines.push_back(std::to_string(p.recno) + " " + hex(k) + "\n");
    } else {
      // Four decimals, as in the Perl script: the walks are compared as text, so both formats must
      // change together.
      std::snprintf(buf, sizeof buf, "%u %.4f\n", p.recno,
                    cdx::decodeDouble(reinterpret_cast<const uint8_t*>(p.key.data())));
      lines.push_back(buf);
    }
  }
  // first and moveNext follow the tag's own direction, so a descending tag arrives highest key
  // first. Turning the lines round gives the stored order that Perl reads.
  if (info.options.descending) std::reverse(lines.begin(), lines.end());
  std::string s;
  for (auto& l : lines) s += l;
  return s;
}

// Both a false result and any line in the report count as failures. At most ten lines are shown,
// so a badly broken tree doesn't flood the log. Nothing here aborts the calling test.
void expectSound(StructuralIndex& ix, const std::string& what) {
  std::vector<std::string> report;
  bool ok = ix.check(report);
  EXPECT_TRUE(ok) << what;
  for (size_t i = 0; i < report.size() && i < 10; ++i) ADD_FAILURE() << what << ": " << report[i];
}

void expectPerlAgrees(StructuralIndex& ix, const std::filesystem::path& cdx) {
  // The flush comes before the peer check, so the file is current after this call on platforms
  // without Perl too. Tests that read the file's bytes next rely on that.
  ix.flush();  // changes of an exclusively open table wait in memory
  if (!KR619_PEERS) return;  // Perl's XBase is a Linux peer
  for (int t = 0; t < ix.tagCount(); ++t) {
    const TagInfo& info = ix.tagInfo(t);
    EXPECT_EQ(perlWalk(cdx, info.name, info.keyType), ourWalk(ix, t)) << "tag " << info.name;
  }
}

// Gives the message of a thrown Error, or an empty string if nothing was thrown; other exception
// types pass through. Callers search the result for words, so a missing error fails their check.
std::string errorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return {};
}

// Members are destroyed in reverse order, so the index goes before the table it was opened on.
// Keep the table declared first.
struct Opened {
  std::unique_ptr<Table> table;
  std::unique_ptr<StructuralIndex> index;
};

Opened openWithIndex(const std::filesystem::path& dbf, bool exclusive = false) {
  Opened o;
  OpenOptions opts;
  opts.exclusive = exclusive;
  o.table = Table::open(dbf, opts);
  std::filesystem::path cdx = dbf;
  cdx.replace_extension(".cdx");
  o.index = StructuralIndex::open(cdx, *o.table);
  // From here on, appends and writes through the table update the tags. The table gets a bare
  // pointer, which stays good when Opened is moved because the index itself lives on the heap.
  o.table->setIndexMaintainer(o.index.get());
  return o;
}

}  // namespace

TEST(CdxMaintenance, FixtureCopiesStaySoundAndReadableThroughAppendsChangesAndDeletes) {
  TempDir dir;
  testutil::copyFixture("plants", dir.path());
  testutil::copyFixture("options", dir.path());
  // A fixed seed and plain remainders give the same rows on every platform; the standard
  // distributions may differ between libraries.
  std::mt19937 rng(11);
  {
    // plants: 6,000 rows, multi-level trees, a 100-byte key.
    Opened o = openWithIndex(dir / "plants.dbf");
    Table& t = *o.table;
    int genus = t.fieldIndex("GENUS"), species = t.fieldIndex("SPECIES"), cultivar = t.fieldIndex("CULTIVAR");
    int plantno = t.fieldIndex("PLANTNO"), genuscd = t.fieldIndex("GENUSCD");
    // PLANTNO goes on from the fixture's 6,000 rows, 6001 to 6400, while genus, species and code
    // are drawn from small sets so that keys repeat. CULTIVAR stays blank for every third row (i =
    // 0, 3, 6), which gives blank keys as well.
    for (int i = 0; i < 400; ++i) {
      std::string rec = t.blankRecord();
      t.setValue(rec, plantno, Value::number(6001 + i));
      t.setValue(rec, genuscd, Value::number(static_cast<double>(rng() % 120)));
      t.setValue(rec, genus, Value::text("genus" + std::to_string(rng() % 150)));
      t.setValue(rec, species, Value::text("sp" + std::to_string(rng() % 40)));
      t.setValue(rec, cultivar, Value::text(i % 3 ? "'CV " + std::to_string(i) + "'" : ""));
      t.appendRecord(rec);
    }
    std::string rec;
    // Each kind of change comes up 75 times, and the same record may be hit more than once. The
    // last kind only flips the deletion mark and leaves the field values alone.
    for (int i = 0; i < 300; ++i) {
      uint32_t r = 1 + rng() % t.recordCount();
      t.readRecord(r, rec);
      switch (i % 4) {
        case 0: t.setValue(rec, genus, Value::text("Changed" + std::to_string(rng() % 50))); break;
        // 20001 and up lie above the 6400 reached by the appends, so these keys travel to the far
        // end of their order.
        case 1: t.setValue(rec, plantno, Value::number(20000 + i)); break;
        case 2: t.setValue(rec, genuscd, Value::number(static_cast<double>(rng() % 5))); break;
        default: Table::setDeleted(rec, !Table::isDeleted(rec)); break;
      }
      t.writeRecord(r, rec);
    }
    expectSound(*o.index, "plants");
    expectPerlAgrees(*o.index, dir / "plants.cdx");
  }
  {
    // options: descending, unique and FOR-filtered tags.
    Opened o = openWithIndex(dir / "options.dbf");
    Table& t = *o.table;
    int code = t.fieldIndex("CODE"), n = t.fieldIndex("N"), active = t.fieldIndex("ACTIVE");
    for (int i = 0; i < 120; ++i) {
      std::string rec = t.blankRecord();
      // Only 60 codes, K100 to K159, are shared by 120 rows, so at least 60 of the rows repeat a
      // code. That gives the unique tag work to do.
      t.setValue(rec, code, Value::text("K" + std::to_string(100 + rng() % 60)));
      t.setValue(rec, n, Value::number(1000 + i));
      t.setValue(rec, active, Value::logical(rng() % 2));
      t.appendRecord(rec);
    }
    std::string rec;
    // Every seventh record is changed, some in several ways by one write: record 15 gets the code
    // K015, becomes active and is marked deleted. The K0 codes sort before the K1 codes added
    // above.
    for (uint32_t r = 1; r <= t.recordCount(); r += 7) {
      t.readRecord(r, rec);
      if (r % 2) t.setValue(rec, code, Value::text("K0" + std::to_string(r % 50)));
      t.setValue(rec, active, Value::logical(r % 3 == 0));
      if (r % 5 == 0) Table::setDeleted(rec, true);
      t.writeRecord(r, rec);
    }
    expectSound(*o.index, "options");
    expectPerlAgrees(*o.index, dir / "options.cdx");
    // Reopened afresh, another reader sees the same.
    Opened again = openWithIndex(dir / "options.dbf");
    expectSound(*again.index, "options reopened");
  }
}

// The tags are first built over 300 existing rows, then kept up row by row for 500 more and for
// 160 changed ones. Building and upkeep must therefore agree in the same trees, for each key type.
TEST(CdxMaintenance, CreatedTagsOfEveryKeyTypeAreReadByPerlXBase) {
  TempDir dir;
  auto t = Table::create(dir / "mix.dbf", {{"NAME", 'C', 20},
                                           {"QTY", 'N', 8, 2},
                                           {"BORN", 'D'},
                                           {"OK", 'L'},
                                           {"COUNT", 'I'},
                                           {"REAL", 'B', 0, 3},
                                           {"STAMP", 'T'}});
  auto ix = StructuralIndex::create(dir / "mix.cdx", *t);
  EXPECT_TRUE(t->hasStructuralIndexFlag());
  std::mt19937 rng(3);
  auto add = [&](int i) {
    std::string rec = t->blankRecord();
    t->setValue(rec, 0, Value::text(std::string(1, static_cast<char>('a' + rng() % 26)) + "name" + std::to_string(i % 37)));
    // The values run from -1250 to 1249.875. The lowest, -1250.00, just fills the eight characters
    // of QTY. Both signs occur, since negative numbers have to sort below positive ones in the key
    // bytes.
    t->setValue(rec, 1, Value::number((static_cast<int>(rng() % 20000) - 10000) / 8.0));
    t->setValue(rec, 2, Value::date(julianDay(2020, 1, 1) + static_cast<int32_t>(rng() % 900)));
    t->setValue(rec, 3, Value::logical(rng() % 2));
    t->setValue(rec, 4, Value::number(static_cast<int>(rng() % 1000) - 500));
    t->setValue(rec, 5, Value::number((static_cast<int>(rng() % 1000) - 500) / 7.0));
    t->setValue(rec, 6, Value::dateTime(julianDay(2024, 3, 1) + static_cast<int32_t>(rng() % 30),
                                       static_cast<int32_t>(rng() % 86400000)));
    t->appendRecord(rec);
  };
  for (int i = 0; i < 300; ++i) add(i);
  ix->createTag("name", "upper(name)", "", {});
  // The three flags are unique, candidate and descending, in that order; the same order holds
  // wherever a tag is created in these tests.
  ix->createTag("qtydesc", "qty", "", {false, false, true});
  ix->createTag("born", "born", "", {});
  ix->createTag("ok", "ok", "", {});
  ix->createTag("count", "count", "count > 0", {});
  ix->createTag("real", "real", "", {true, false, false});
  ix->createTag("stamp", "stamp", "", {});
  ix->createTag("dtosname", "dtos(born) + name", "", {});
  // Attached only now: the first 300 rows came into the tags through createTag, and the rows that
  // follow come in through the maintainer.
  t->setIndexMaintainer(ix.get());
  for (int i = 300; i < 800; ++i) add(i);
  std::string rec;
  for (uint32_t r = 1; r <= 800; r += 5) {
    t->readRecord(r, rec);
    t->setValue(rec, 1, Value::number(static_cast<double>(r)));
    // COUNT turns negative, so a row that was in the "count > 0" tag has to leave it, while a row
    // that was outside stays out.
    t->setValue(rec, 4, Value::number(-static_cast<double>(r)));
    t->writeRecord(r, rec);
  }
  expectSound(*ix, "mix");
  expectPerlAgrees(*ix, dir / "mix.cdx");
  // Tags are found whatever the case of the name: this one was created as "qtydesc".
  const TagInfo& q = ix->tagInfo(ix->findTag("QTYDESC"));
  EXPECT_TRUE(q.options.descending);
  EXPECT_EQ(q.keyType, 'N');
  EXPECT_EQ(ix->tagInfo(ix->findTag("stamp")).keyType, 'T');
  EXPECT_EQ(ix->tagInfo(ix->findTag("count")).forClause, "count > 0");
  // The header bytes other engines read: options and the expression pool.
  std::string bytes = testutil::readFile(dir / "mix.cdx");
  // The bytes were read after expectPerlAgrees flushed the index, so they show the finished file.
  // The cast matters: a plain char may be signed and would then never equal 0xE0.
  EXPECT_EQ(static_cast<uint8_t>(bytes[14]), 0xE0);
  // The length is given because the text holds NULs, and a string made from the bare literal would
  // end at the first. "count" and its NUL take 6 bytes, "count > 0" and its NUL take 10.
  EXPECT_NE(bytes.find(std::string("count\0count > 0\0", 16)), std::string::npos);
}

TEST(CdxMaintenance, CandidateRefusesADuplicateBeforeAnythingIsWritten) {
  TempDir dir;
  auto t = Table::create(dir / "cand.dbf", {{"CODE", 'C', 4}, {"N", 'N', 4}});
  auto ix = StructuralIndex::create(dir / "cand.cdx", *t);
  ix->createTag("code", "code", "", {false, true, false});
  ix->createTag("n", "n", "", {});
  t->setIndexMaintainer(ix.get());
  EXPECT_TRUE(ix->tagInfo(0).options.candidate);
  std::string rec = t->blankRecord();
  // Record i + 1 holds code C and i, so C7 belongs to record 8, C2 to record 3 and C9 to record
  // 10. The checks below use these.
  for (int i = 0; i < 50; ++i) {
    t->setValue(rec, 0, Value::text("C" + std::to_string(i)));
    t->setValue(rec, 1, Value::number(i));
    t->appendRecord(rec);
  }
  std::string before = testutil::readFile(dir / "cand.cdx");
  t->setValue(rec, 0, Value::text("C7"));
  std::string msg = errorText([&] { t->appendRecord(rec); });
  EXPECT_NE(msg.find("Uniqueness of index CODE is violated"), std::string::npos) << msg;
  // The same append is tried a second time and must fail the same way, and after both tries the
  // table still has its 50 rows.
  EXPECT_EQ(errorCode([&] { t->appendRecord(rec); }), kUniqueViolated);
  EXPECT_EQ(t->recordCount(), 50u);
  std::string changed;
  t->readRecord(3, changed);
  std::string original = changed;
  t->setValue(changed, 0, Value::text("C9"));
  // A change is held to the same rule as an append: C9 belongs to record 10. Reading record 3
  // again shows that the refused row never reached the table.
  EXPECT_EQ(errorCode([&] { t->writeRecord(3, changed); }), kUniqueViolated);
  t->readRecord(3, changed);
  EXPECT_EQ(changed, original);
  // The whole file is compared, header included, so a refused change may not even leave a trace
  // there.
  EXPECT_EQ(testutil::readFile(dir / "cand.cdx"), before);
  // Deleted records still hold their keys; a record may keep its own key.
  Table::setDeleted(changed, true);
  // This write succeeds although C2 is already in the tag, because the holder is record 3 itself.
  // The append of C2 that follows fails because the deleted record still counts.
  t->writeRecord(3, changed);
  t->setValue(rec, 0, Value::text("C2"));
  EXPECT_EQ(errorCode([&] { t->appendRecord(rec); }), kUniqueViolated);
  // Building a candidate tag over duplicates is refused too.
  EXPECT_EQ(errorCode([&] { ix->createTag("dup", "left(code, 1)", "", {false, true, false}); }), kUniqueViolated);
  EXPECT_EQ(ix->findTag("dup"), -1);
  expectSound(*ix, "cand");
}

TEST(CdxMaintenance, UniqueTagKeepsTheFirstRecordAndHandsOverWhenItsKeyChanges) {
  TempDir dir;
  auto t = Table::create(dir / "uniq.dbf", {{"CODE", 'C', 3}});
  auto ix = StructuralIndex::create(dir / "uniq.cdx", *t);
  ix->createTag("code", "code", "", {true, false, false});
  t->setIndexMaintainer(ix.get());
  std::string rec = t->blankRecord();
  // BBB goes to records 1, 3 and 5, AAA to 2 and CCC to 4. The unique tag shows BBB once, for
  // record 1.
  for (const char* c : {"BBB", "AAA", "BBB", "CCC", "BBB"}) {
    t->setValue(rec, 0, Value::text(c));
    t->appendRecord(rec);
  }
  auto walk = [&] {
    std::string s;
    for (IndexPosition p = ix->first(0); p.valid; p = ix->next(0, p)) s += p.key + std::to_string(p.recno) + " ";
    return s;
  };
  EXPECT_EQ(walk(), "AAA2 BBB1 CCC4 ");
  t->readRecord(1, rec);
  t->setValue(rec, 0, Value::text("DDD"));
  t->writeRecord(1, rec);
  // Records 3 and 5 still hold BBB but had no entry of their own. When record 1 gives the key up,
  // the lower of the two must be found and entered, or BBB would vanish from the tag.
  EXPECT_EQ(walk(), "AAA2 BBB3 CCC4 DDD1 ");
  // A lower record taking the key back takes the entry over.
  t->setValue(rec, 0, Value::text("BBB"));
  t->writeRecord(1, rec);
  // Record 1 is lower than 3, so it replaces that entry instead of being left out as a repeat, and
  // DDD1 is gone.
  EXPECT_EQ(walk(), "AAA2 BBB1 CCC4 ");
  expectSound(*ix, "uniq");
}

TEST(CdxMaintenance, TagsWeCannotMaintainAreReadInStoredOrderAndRefuseWrites) {
  TempDir dir;
  testutil::copyFixture("options", dir.path());
  std::string cdx = testutil::readFile(dir / "options.cdx");
  // An unknown function in tag CAND's expression, and a collation on CODEDESC.
  size_t at = cdx.find("Upper( code )");
  ASSERT_NE(at, std::string::npos);
  // The new name is as long as the old one, so nothing else in the file moves. The offset used on
  // the next line depends on that.
  cdx.replace(at, 5, "Upxer");
  std::memcpy(cdx.data() + 0x600 + cdx::kHdrCollation, "GENERAL", 7);
  testutil::writeFile(dir / "options.cdx", cdx);

  Opened o = openWithIndex(dir / "options.dbf");
  StructuralIndex& ix = *o.index;
  const TagInfo& cand = ix.tagInfo(ix.findTag("cand"));
  EXPECT_FALSE(cand.writable);
  EXPECT_NE(cand.whyReadOnly.find("Upxer( code ) + Str( n, 5 )"), std::string::npos) << cand.whyReadOnly;
  const TagInfo& desc = ix.tagInfo(ix.findTag("codedesc"));
  EXPECT_FALSE(desc.writable);
  EXPECT_EQ(desc.collation, "GENERAL");
  // Being read-only is decided tag by tag: an untouched tag of the same file stays writable.
  EXPECT_TRUE(ix.tagInfo(ix.findTag("codeuniq")).writable);
  // Both still walk in stored order.
  int c = ix.findTag("cand");
  uint32_t n = 0;
  std::string prev;
  // Each key must be no smaller than the one before it; the empty start value lets the first one
  // pass. The count of 300 afterwards catches a walk that ends early, which the order check alone
  // would miss.
  for (IndexPosition p = ix.first(c); p.valid; p = ix.next(c, p), ++n) {
    EXPECT_LE(prev, p.key);
    prev = p.key;
  }
  EXPECT_EQ(n, 300u);
  EXPECT_EQ(ix.first(ix.findTag("codedesc")).recno, 279u);
  // Writes are refused before anything changes, naming tag and expression.
  std::string msg = errorText([&] { ix.checkWritable(*o.table); });
  EXPECT_NE(msg.find("tag CAND"), std::string::npos) << msg;
  EXPECT_NE(msg.find("Upxer( code )"), std::string::npos) << msg;
  std::string rec, before;
  o.table->readRecord(5, rec);
  before = rec;
  o.table->setValue(rec, 0, Value::text("NEW"));
  EXPECT_NE(errorCode([&] { o.table->writeRecord(5, rec); }), 0);
  EXPECT_NE(errorCode([&] { o.table->appendRecord(rec); }), 0);
  o.table->readRecord(5, rec);
  EXPECT_EQ(rec, before);
  EXPECT_EQ(o.table->recordCount(), 300u);
  // Compared with the altered copy as it was put on disk, so neither opening, walking nor the
  // refused writes changed a byte.
  EXPECT_EQ(testutil::readFile(dir / "options.cdx"), cdx);
}

TEST(CdxMaintenance, AnotherOpenerSeesEveryChangeAndTheIndexLockIsHonoured) {
  TempDir dir;
  testutil::copyFixture("plants", dir.path());
  Opened writer = openWithIndex(dir / "plants.dbf");
  Opened reader = openWithIndex(dir / "plants.dbf");
  StructuralIndex& rix = *reader.index;
  // Tag numbers are looked up through the object they're used with; the reader has its own list of
  // tags.
  int plantno = rix.findTag("plantno");
  IndexPosition last = rix.last(plantno);
  EXPECT_EQ(last.recno, 6000u);
  // Reads the file anew on each call, so it shows what is on disk and not what either opener has
  // cached. The pointer into the returned string is good only until the expression ends, so the
  // number is decoded within it.
  auto counter = [&] { return cdx::getBe32(reinterpret_cast<const uint8_t*>(testutil::readFile(dir / "plants.cdx").data() + 8)); };
  uint32_t before = counter();

  Table& t = *writer.table;
  std::string rec = t.blankRecord();
  t.setValue(rec, t.fieldIndex("PLANTNO"), Value::number(99999));
  uint32_t added = t.appendRecord(rec);
  // One append raises the counter by exactly one, however many tags it touches.
  EXPECT_EQ(counter(), before + 1);
  // The reader's cached pages are stale now; the counter tells it so.
  EXPECT_EQ(rix.last(plantno).recno, added);
  // The position was taken before the append, when it was the last key. Moving on from it must
  // find the new key behind it, not end on the old pages.
  EXPECT_EQ(rix.next(plantno, last).recno, added);
  EXPECT_EQ(rix.keyCount(plantno), 6001u);

  // While another holds the index lock, a change waits and then gives up.
  File other = File::open(dir / "plants.cdx", File::Mode::ReadWrite);
  // A separate handle takes the one byte that serves as the index lock. This is an assertion
  // because the rest of the step means nothing without it.
  ASSERT_TRUE(other.tryLock(0x7FFFFFFE, 1));
  t.setValue(rec, t.fieldIndex("PLANTNO"), Value::number(100000));
  std::string msg;
  int code = 0;
  // Message and code are taken from one attempt. Using errorText and errorCode would run the
  // append twice and wait out the lock twice.
  try {
    t.appendRecord(rec);
  } catch (const Error& e) {
    msg = e.what();
    code = e.code();
  }
  EXPECT_EQ(code, kFileLocked);
  EXPECT_NE(msg.find("plants.cdx"), std::string::npos) << msg;
  // The row isn't in the table either: an append that can't get at the index must not leave a
  // record without keys.
  EXPECT_EQ(t.recordCount(), 6001u);
  other.unlock(0x7FFFFFFE, 1);
  t.appendRecord(rec);
  EXPECT_EQ(rix.keyCount(plantno), 6002u);

  // Tags the other opener adds and removes (holding the table lock).
  ASSERT_TRUE(t.lockFile());
  writer.index->createTag("byspecies", "speciescd", "", {});
  // The number is fetched while the tag still exists. Used again after the removal, it must raise
  // kIndexMismatch and not quietly lead to some other tag.
  int gcxsc = rix.findTag("gcxsc");
  writer.index->deleteTag("gcxsc");
  t.unlockFile();
  int bySpecies = rix.findTag("byspecies");
  ASSERT_GE(bySpecies, 0);
  EXPECT_EQ(rix.tagInfo(bySpecies).expression, "speciescd");
  EXPECT_EQ(rix.keyCount(bySpecies), 6002u);
  EXPECT_EQ(rix.findTag("gcxsc"), -1);
  EXPECT_EQ(errorCode([&] { rix.first(gcxsc); }), kIndexMismatch);
  expectSound(rix, "after both");
}

TEST(CdxMaintenance, DeletedTagsFreeTheirPagesForReuseAndReindexCompacts) {
  TempDir dir;
  auto t = Table::create(dir / "pages.dbf", {{"NAME", 'C', 60}, {"N", 'N', 6}});
  std::string rec = t->blankRecord();
  for (int i = 0; i < 2000; ++i) {
    // 7919 shares no factor with 2000, so each number from 0 to 1999 comes up once, in scattered
    // order: 0, 1919, 1838. The index therefore isn't fed its keys already sorted.
    t->setValue(rec, 0, Value::text("name " + std::to_string((i * 7919) % 2000)));
    t->setValue(rec, 1, Value::number(i));
    t->appendRecord(rec);
  }
  auto ix = StructuralIndex::create(dir / "pages.cdx", *t);
  ix->createTag("name", "name", "", {});
  ix->createTag("n", "n", "", {});
  t->setIndexMaintainer(ix.get());
  auto size = [&] { return std::filesystem::file_size(dir / "pages.cdx"); };
  uint64_t full = size();
  ix->deleteTag("name");
  EXPECT_EQ(ix->findTag("name"), -1);
  EXPECT_EQ(ix->tagCount(), 1);
  expectSound(*ix, "after delete");
  EXPECT_EQ(size(), full);  // the pages wait on the free list
  // The keys are as long as those of the removed tag and cover the same 2,000 rows, so the new
  // tree needs no more room than the old one gave back.
  ix->createTag("upname", "upper(name)", "", {});
  EXPECT_EQ(size(), full + cdx::kHeaderSize);  // the tree went into freed pages
  expectSound(*ix, "after reuse");
  // Many removals empty and merge pages.
  for (uint32_t r = 1; r <= 2000; r += 2) {
    t->readRecord(r, rec);
    t->setValue(rec, 0, Value::text("zz"));
    t->writeRecord(r, rec);
  }
  expectSound(*ix, "after merges");
  ix->reindex();
  EXPECT_LT(size(), full);
  expectSound(*ix, "after reindex");
  expectPerlAgrees(*ix, dir / "pages.cdx");
  // Tag creation needs the table to itself.
  ix.reset();
  t.reset();
  auto shared = Table::open(dir / "pages.dbf");
  auto six = StructuralIndex::open(dir / "pages.cdx", *shared);
  // The table is open shared and no file lock is held, so the new tag is refused.
  EXPECT_EQ(errorCode([&] { six->createTag("x", "n", "", {}); }), kFileInUse);
}

// ZAP empties records, memos and tags in place; DELETE TAG ALL leaves a
// compact file with no tags. Both stay readable by Perl's XBase.
TEST(CdxMaintenance, ZapAndDeleteTagAllLeaveSoundFilesOtherEnginesRead) {
  TempDir dir;
  {
    DataSession s;
    WorkArea& wa = s.createTable(dir / "z.dbf", {{"NAME", 'C', 20}, {"N", 'N', 6}, {"NOTES", 'M'}}, "z", {}, true);
    wa.index()->createTag("name", "name", "", {});
    wa.index()->createTag("n", "Str(n, 6)", "", {});
    for (int i = 0; i < 300; ++i)
      wa.append({{"NAME", Value::text("name " + std::to_string(i))}, {"N", Value::number(i)},
                 {"NOTES", Value::text(std::string(200, 'a' + i % 26))}});
    // With this order in force, zap has to leave the work area at a proper end of file, and goTop
    // and skip below follow the name tag.
    wa.setOrder("name");
    wa.zap();
    EXPECT_EQ(wa.recCount(), 0u);
    EXPECT_TRUE(wa.eof());
    EXPECT_EQ(std::filesystem::file_size(dir / "z.fpt"), 512u);
    // The tags themselves survive zap with no keys in them. The next check uses tag 0, so the test
    // stops here if the tags are gone.
    ASSERT_EQ(wa.index()->tagCount(), 2);
    EXPECT_FALSE(wa.index()->first(0).valid);
    expectSound(*wa.index(), "after zap");
    for (const char* name : {"carol", "alice", "bob"})
      wa.append({{"NAME", Value::text(name)}, {"N", Value::number(std::strlen(name))}, {"NOTES", Value::text(name)}});
    std::string order;
    for (wa.goTop(); !wa.eof(); wa.skip()) order += wa.get("NAME").str().substr(0, 1);
    // The rows were appended as carol, alice, bob; the letters come out as "abc" only if the
    // emptied tag took the new keys and the walk follows it.
    EXPECT_EQ(order, "abc");
    wa.table().flushAppends();  // the file is cut after the rows that follow
    const TableHeader& h = wa.table().header();
    // The header, the three rows appended after zap and one closing end-of-file byte: nothing of
    // the 300 earlier rows is left.
    EXPECT_EQ(std::filesystem::file_size(dir / "z.dbf"), h.headerLength + 3u * h.recordLength + 1u);
    expectSound(*wa.index(), "after appends");
    expectPerlAgrees(*wa.index(), dir / "z.cdx");

    wa.setOrder("");
    wa.index()->deleteAllTags();
    EXPECT_EQ(wa.index()->tagCount(), 0);
    expectSound(*wa.index(), "after delete tag all");
    wa.index()->createTag("n", "n", "", {});
    expectSound(*wa.index(), "a tag made afresh");
    // The new tag went into the blocks the file kept, and the rest was cut:
    // a compacting rebuild finds nothing to shorten.
    uint64_t size = std::filesystem::file_size(dir / "z.cdx");
    wa.index()->reindex();
    EXPECT_EQ(std::filesystem::file_size(dir / "z.cdx"), size);
    expectPerlAgrees(*wa.index(), dir / "z.cdx");
  }
  {
    // Emptied and closed: the files end after their headers (the index's
    // header and an empty tag directory).
    DataSession s;
    WorkArea& wa = s.createTable(dir / "y.dbf", {{"NAME", 'C', 20}}, "y", {}, true);
    wa.index()->createTag("name", "name", "", {});
    for (int i = 0; i < 500; ++i) wa.append({{"NAME", Value::text("row " + std::to_string(i))}});
    wa.index()->deleteAllTags();
    wa.zap();
    EXPECT_GT(std::filesystem::file_size(dir / "y.cdx"), 1536u);  // kept for new tags until closing
  }
  // Checked only after the session has closed, because the index keeps its spare blocks until
  // then. With no rows left, the table is its header and the end-of-file byte.
  EXPECT_EQ(std::filesystem::file_size(dir / "y.dbf"), Table::open(dir / "y.dbf")->header().headerLength + 1u);
  EXPECT_EQ(std::filesystem::file_size(dir / "y.cdx"), 1536u);
  if (KR619_PEERS) {
    // Single quotes keep the shell from expanding Perl's variables. The first column is the
    // deletion flag, 0 for a live row, and the rows come in record order, not in the order of a
    // tag.
    EXPECT_EQ(run("perl -MXBase -e '$t = XBase->new(shift) or die XBase->errstr; "
                  "for (0 .. $t->last_record) { print join(\",\", $t->get_record($_, \"NAME\", \"NOTES\")), \"\\n\" }' " +
                  (dir / "z.dbf").string()),
              "0,carol,carol\n0,alice,alice\n0,bob,bob\n");
  }
}

// Keys made of stored bytes (character fields, STR() of numbers) are
// copied from the record; numbers another engine stored in another form,
// and nulls, still give the expression's value.
TEST(CdxMaintenance, KeysCopiedFromStoredBytesAreTheExpressionsValue) {
  TempDir dir;
  {
    auto t = Table::create(dir / "k.dbf", {{"NAME", 'C', 4}, {"Q", 'N', 5}, {"M", 'N', 6, 1, true}});
    std::string rec = t->blankRecord();
    const std::tuple<const char*, double, double> rows[] = {
        {"ab", 5, 1.5}, {"cd", -12, -0.5}, {"ef", 0, 0}, {"gh", 77, 1234.5}, {"ij", 3, 9}};
    for (const auto& [name, q, m] : rows) {
      t->setValue(rec, 0, Value::text(name));
      t->setValue(rec, 1, Value::number(q));
      t->setValue(rec, 2, Value::number(m));
      t->appendRecord(rec);
    }
    t->readRecord(3, rec);
    t->setValue(rec, 2, Value::null());
    t->writeRecord(3, rec);
  }
  {
    // Numbers as other engines may leave them: leading zeros, left-aligned,
    // a plus sign, no digit before the point.
    std::fstream f(dir / "k.dbf", std::ios::in | std::ios::out | std::ios::binary);
    // The header is copied, because the Table it comes from is gone at the end of this line.
    const TableHeader h = Table::open(dir / "k.dbf")->header();
    auto patch = [&](uint32_t recno, uint32_t offset, const std::string& bytes) {
      // Records count from 1, so record 1 starts right after the header. The offset counts from
      // the record's deletion flag, which is byte 0.
      f.seekp(h.headerLength + (recno - 1) * h.recordLength + offset);
      f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    // The flag takes byte 0 and NAME bytes 1 to 4, so Q starts at 5 and M at 10. Each patch has
    // exactly the width of its field; a longer one would run into the next.
    patch(1, 5, "00005");
    patch(2, 5, "-12  ");
    patch(4, 5, "  +77");
    patch(5, 10, "    .0");
  }
  Opened o;
  OpenOptions exclusive;
  exclusive.exclusive = true;
  // The patching stream closed with its block, so its bytes are in the file before the table is
  // opened again.
  o.table = Table::open(dir / "k.dbf", exclusive);
  o.index = StructuralIndex::create(dir / "k.cdx", *o.table);
  o.index->createTag("copied", "name + Str(q, 5) + Str(m, 6, 1)", "", {});
  // Adding 0 makes the argument a computed value and not a plain field, so its key can't be copied
  // from the stored bytes. This tag is the yardstick for the copied one.
  o.index->createTag("valued", "name + Str(q + 0, 5) + Str(m + 0, 6, 1)", "", {});
  auto keys = [&](const char* tag) {
    std::map<uint32_t, std::string> byRecord;
    int i = o.index->findTag(tag);
    // Keys are gathered by record number, so the two tags are compared row by row and a difference
    // points at its record.
    for (IndexPosition p = o.index->first(i); p.valid; o.index->moveNext(i, p)) byRecord[p.recno] = p.key;
    return byRecord;
  };
  std::map<uint32_t, std::string> copied = keys("copied");
  EXPECT_EQ(copied, keys("valued"));
  // Four bytes of name, five of Q and six of M: "ab  ", "    5" and "   1.5".
  EXPECT_EQ(copied[1], "ab      5   1.5");
  EXPECT_EQ(copied[3], "ef      0   0.0");  // null reads as 0
  EXPECT_EQ(copied[5], "ij      3   0.0");
  expectSound(*o.index, "copied keys");
}

TEST(CdxMaintenance, ARecordWhoseStoredKeyDiffersFromOursIsRekeyedNotIndexedTwice) {
  // genstru record 10 holds "CAFé CRèME": the other engine left the accented
  // letters lower case in its Upper() keys.
  TempDir dir;
  testutil::copyFixture("genstru", dir.path());
  Opened o = openWithIndex(dir / "genstru.dbf");
  StructuralIndex& ix = *o.index;
  Table& t = *o.table;
  std::string rec;
  t.readRecord(10, rec);
  t.setValue(rec, t.fieldIndex("DIVDESC"), Value::text("CAFE CREME"));
  t.writeRecord(10, rec);
  for (const char* name : {"gcxdadxde", "gcxsonxde"}) {
    int tag = ix.findTag(name);
    int seen = 0;
    // The whole tag is walked and matched by record number, not by key, since a leftover entry
    // under the old spelling would be missed by a search for the new key. Two hits would mean it
    // stayed, none that the new key was never added.
    for (IndexPosition p = ix.first(tag); p.valid; ix.moveNext(tag, p))
      if (p.recno == 10) {
        ++seen;
        EXPECT_EQ(p.key, ix.keyFor(tag, 10, rec)) << name;
      }
    EXPECT_EQ(seen, 1) << name;
  }
  expectSound(ix, "genstru");
  expectPerlAgrees(ix, dir / "genstru.cdx");
}

namespace {

// A table of 400 records with tags TA (on A) and TB (on B), the last leaf
// of TB spoiled on disk; returns the spoiled file's bytes.
std::string tableWithASpoiledLeaf(const std::filesystem::path& dir) {
  {
    auto t = Table::create(dir / "wb.dbf", {{"A", 'C', 10}, {"B", 'C', 10}});
    std::string rec = t->blankRecord();
    for (int i = 1; i <= 400; ++i) {
      char a[16], b[16];
      std::snprintf(a, sizeof a, "a%05d", i);
      std::snprintf(b, sizeof b, "b%05d", i);
      t->setValue(rec, 0, Value::text(a));
      t->setValue(rec, 1, Value::text(b));
      t->appendRecord(rec);
    }
    auto ix = StructuralIndex::create(dir / "wb.cdx", *t);
    ix->createTag("ta", "a", "", {});
    ix->createTag("tb", "b", "", {});
  }
  std::string file = testutil::readFile(dir / "wb.cdx");
  auto* d = reinterpret_cast<uint8_t*>(file.data());
  cdx::Node dirNode, root;
  cdx::decodeNode(d + cdx::getLe32(d), cdx::getLe32(d), 10, ' ', dirNode);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dirNode.key(1)), 2), "TB");
  uint32_t tbRoot = cdx::getLe32(d + dirNode.recnos[1]);
  cdx::decodeNode(d + tbRoot, tbRoot, 10, ' ', root);
  EXPECT_FALSE(root.leaf());
  cdx::putLe16(d + root.children.back() + 2, 9999);
  testutil::writeFile(dir / "wb.cdx", file);
  return file;
}

void setAB(Table& t, std::string& rec, const char* a, const char* b) {
  t.setValue(rec, 0, Value::text(a));
  t.setValue(rec, 1, Value::text(b));
}

}  // namespace

TEST(CdxMaintenance, GatheredChangesOfAnExclusiveTableSurviveAFailedOperation) {
  TempDir dir;
  std::string file = tableWithASpoiledLeaf(dir.path());
  Opened o = openWithIndex(dir / "wb.dbf", true);
  Table& t = *o.table;
  StructuralIndex& ix = *o.index;
  std::string rec = t.blankRecord();
  setAB(t, rec, "a00000", "b00000");
  EXPECT_EQ(t.appendRecord(rec), 401u);  // touches the first leaves only
  EXPECT_EQ(testutil::readFile(dir / "wb.cdx"), file);  // gathered, not yet written
  // A change reaching the spoiled leaf fails part way (TA's keys moved,
  // TB's cannot): all of it is undone, the append before it stays.
  std::string old;
  t.readRecord(400, old);
  setAB(t, rec, "zzz", "zzz");
  EXPECT_EQ(errorCode([&] { t.writeRecord(400, rec); }), kIndexCorrupt);
  EXPECT_EQ(t.recordCount(), 401u);
  std::string now;
  t.readRecord(400, now);
  EXPECT_EQ(now, old);
  int ta = ix.findTag("ta");
  EXPECT_EQ(ix.keyCount(ta), 401u);
  EXPECT_EQ(ix.first(ta).recno, 401u);
  EXPECT_EQ(ix.last(ta).recno, 400u);
  ix.flush();
  if (!KR619_PEERS) return;
  std::string walk = perlWalk(dir / "wb.cdx", "TA", 'C');
  EXPECT_EQ(walk.substr(0, walk.find('\n')), "401 " + hex("a00000"));
  EXPECT_EQ(std::count(walk.begin(), walk.end(), '\n'), 401);
}

TEST(CdxMaintenance, QueuedKeysOfAnExclusiveTableAreReadAndWrittenWithTheirRecords) {
  TempDir dir;
  {
    auto t = Table::create(dir / "q.dbf", {{"A", 'C', 10}, {"B", 'C', 10}});
    auto ix = StructuralIndex::create(dir / "q.cdx", *t);
    ix->createTag("ta", "a", "", {});
    ix->createTag("tb", "b", "", {.candidate = true});
  }
  {
    Opened o = openWithIndex(dir / "q.dbf", true);
    Table& t = *o.table;
    StructuralIndex& ix = *o.index;
    std::string rec = t.blankRecord();
    // TA's keys wait to go in together; TB, a candidate, decides on each.
    for (int i = 0; i < 300; ++i) {
      char a[16], b[16];
      std::snprintf(a, sizeof a, "a%05d", (i * 7919) % 300);
      std::snprintf(b, sizeof b, "b%05d", i);
      setAB(t, rec, a, b);
      t.appendRecord(rec);
    }
    EXPECT_TRUE(ix.holdsUnwritten());
    setAB(t, rec, "zz", "b00007");
    EXPECT_EQ(errorCode([&] { t.appendRecord(rec); }), kUniqueViolated);
    // A read sees every queued key, in order.
    int ta = ix.findTag("ta");
    EXPECT_EQ(ix.keyCount(ta), 300u);
    EXPECT_EQ(ix.first(ta).key, "a00000    ");
    EXPECT_EQ(ix.last(ta).key, "a00299    ");
    setAB(t, rec, "a00150", "b99999");
    uint32_t r = t.appendRecord(rec);
    IndexPosition p = ix.seek(ta, "a00150");
    ASSERT_TRUE(p.valid);
    EXPECT_TRUE(ix.moveNext(ta, p));
    EXPECT_EQ(p.recno, r);  // equal keys in record order
  }
  Opened o = openWithIndex(dir / "q.dbf");
  expectSound(*o.index, "queued keys");
  EXPECT_EQ(o.index->keyCount(o.index->findTag("ta")), 301u);
}

TEST(CdxMaintenance, ADamagedTreeMetByQueuedKeysKeepsTheRecords) {
  TempDir dir;
  tableWithASpoiledLeaf(dir.path());
  {
    Opened o = openWithIndex(dir / "wb.dbf", true);
    Table& t = *o.table;
    StructuralIndex& ix = *o.index;
    std::string rec = t.blankRecord();
    setAB(t, rec, "a00000", "b00000");
    EXPECT_EQ(t.appendRecord(rec), 401u);
    setAB(t, rec, "zzz", "zzz");  // TB's key belongs in the spoiled leaf
    EXPECT_EQ(t.appendRecord(rec), 402u);
    // The damage shows once the keys go in, and again while TB's wait.
    EXPECT_EQ(errorCode([&] { ix.keyCount(0); }), kIndexCorrupt);
    EXPECT_EQ(errorCode([&] { ix.flush(); }), kIndexCorrupt);
    EXPECT_EQ(t.recordCount(), 402u);
  }
  // Closing wrote the records and what keys could go in; a reindex gives
  // every record its keys.
  Opened o = openWithIndex(dir / "wb.dbf", true);
  EXPECT_EQ(o.table->recordCount(), 402u);
  EXPECT_EQ(o.index->keyCount(o.index->findTag("ta")), 402u);
  o.index->reindex();
  expectSound(*o.index, "reindexed");
  EXPECT_EQ(o.index->keyCount(o.index->findTag("tb")), 402u);
}

TEST(CdxMaintenance, AnIndexAnotherProgramCutShortIsAnErrorNotAFault) {
  TempDir dir;
  {
    auto t = Table::create(dir / "cut.dbf", {{"A", 'C', 10}});
    std::string rec = t->blankRecord();
    for (int i = 0; i < 2000; ++i) {
      t->setValue(rec, 0, Value::text("k" + std::to_string(i * 7 % 2000)));
      t->appendRecord(rec);
    }
    auto ix = StructuralIndex::create(dir / "cut.cdx", *t);
    ix->createTag("ta", "a", "", {});
  }
  Opened o = openWithIndex(dir / "cut.dbf");
  int ta = o.index->findTag("ta");
  EXPECT_EQ(o.index->keyCount(ta), 2000u);  // the pages are read, through a mapping where there is one
  // Another program cuts the file after the tag's header (its tree's pages
  // lie past the new end) and moves the update counter on.
  std::string file = testutil::readFile(dir / "cut.cdx");
  auto* d = reinterpret_cast<uint8_t*>(file.data());
  cdx::Node dirNode;
  cdx::decodeNode(d + cdx::getLe32(d), cdx::getLe32(d), 10, ' ', dirNode);
  uint32_t tagHeader = dirNode.recnos[0];
  ASSERT_GT(file.size(), tagHeader + 4096u);
  cdx::putBe32(d + cdx::kHdrCounter, cdx::getBe32(d + cdx::kHdrCounter) + 1);
  file.resize(tagHeader + cdx::kHeaderSize);
  testutil::writeFile(dir / "cut.cdx", file);
  EXPECT_EQ(errorCode([&] { o.index->keyCount(ta); }), kIndexCorrupt);
}
