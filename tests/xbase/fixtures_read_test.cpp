// The foreign fixtures (tables Harbour's DBFCDX wrote, see
// FIXTURES_DIR/README.md) read right: every field of every record, the
// deletion marks and the memos, as three independent readers (Python's
// dbfread and python-dbf, Perl's XBase) read them at test time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interop/interop_util.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using interop::quote;
using interop::RunResult;

fs::path foreign(const std::string& name) { return fs::path(FIXTURES_DIR) / "foreign" / (name + ".dbf"); }

std::unique_ptr<xbase::Table> openFixture(const std::string& name) {
  xbase::OpenOptions o;
  o.readOnly = true;
  return xbase::Table::open(foreign(name), o);
}

struct Fixture {
  const char* table;
  std::vector<std::string> readers;
};
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.table; }

// python-dbf does not know the W (blob) type, so it cannot open `types`.
const Fixture kFixtures[] = {
    {"genstru", {"dbfread", "python-dbf", "perl-xbase"}},
    {"specdata", {"dbfread", "python-dbf", "perl-xbase"}},
    {"gendata", {"dbfread", "python-dbf", "perl-xbase"}},
    {"types", {"dbfread", "perl-xbase"}},
    {"plants", {"dbfread", "python-dbf", "perl-xbase"}},
    {"options", {"dbfread", "python-dbf", "perl-xbase"}},
    {"artsourc", {"dbfread", "python-dbf", "perl-xbase"}},
};

class ForeignFixture : public ::testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override { interop::requirePeers(); }
};

// Our engine (xbase::Table: readRecord, getValue, isNull, the deletion mark)
// against each independent reader, record by record and field by field.
TEST_P(ForeignFixture, TableApiAgreesWithIndependentReaders) {
  const Fixture& f = GetParam();
  for (const auto& reader : f.readers) {
    SCOPED_TRACE(reader);
    interop::expectReaderAgrees(reader, foreign(f.table));
  }
}

// The readers agree with each other too, so none of them is vouching alone.
TEST_P(ForeignFixture, IndependentReadersAgreeWithEachOther) {
  const Fixture& f = GetParam();
  RunResult first = interop::readWith(f.readers[0], foreign(f.table));
  ASSERT_EQ(first.status, 0) << first.err;
  for (size_t i = 1; i < f.readers.size(); ++i) {
    RunResult other = interop::readWith(f.readers[i], foreign(f.table));
    ASSERT_EQ(other.status, 0) << f.readers[i] << ": " << other.err;
    interop::CompareOptions o;
    o.what = f.readers[0] + " vs " + f.readers[i] + " on " + f.table;
    auto diffs = interop::compare(first.out, other.out, interop::fieldTypes(foreign(f.table)), o);
    EXPECT_TRUE(diffs.empty()) << interop::join(diffs);
  }
}

// The header: type, record count, lengths, codepage mark and every field
// descriptor (the last-update date has its own test below).
TEST_P(ForeignFixture, HeaderAgreesWithDbfread) { interop::expectHeaderAgrees(foreign(GetParam().table)); }

// `xbase dump --deleted` prints the same (its datetimes carry no milliseconds).
TEST_P(ForeignFixture, ToolDumpAgreesWithDbfread) {
  const Fixture& f = GetParam();
  RunResult peer = interop::readWith("dbfread", foreign(f.table), /*withMs=*/false);
  ASSERT_EQ(peer.status, 0) << peer.err;
  RunResult ours = interop::run(std::string(XBASE_TOOL) + " dump " + quote(foreign(f.table).string()) + " --deleted");
  ASSERT_EQ(ours.status, 0) << ours.err;
  interop::CompareOptions o;
  o.what = std::string("xbase dump vs dbfread on ") + f.table;
  auto diffs = interop::compare(ours.out, peer.out, interop::fieldTypes(foreign(f.table)), o);
  EXPECT_TRUE(diffs.empty()) << interop::join(diffs);
}

INSTANTIATE_TEST_SUITE_P(Foreign, ForeignFixture, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& i) { return std::string(i.param.table); });

// The last-update date in header bytes 1-3. The Visual FoxPro fixtures hold
// the year as 26 (year % 100, as Visual FoxPro, python-dbf's FoxPro tables
// and Perl XBase write it), artsourc as 126 (year - 1900, as dBase and
// Harbour write it); dbfread reads both as 2026.
TEST(ForeignFixtureHeader, LastUpdateDateReadsAsDbfreadReadsIt) {
  interop::requirePeers();
  std::vector<std::string> diffs;
  for (const auto& f : kFixtures)
    for (const auto& d : interop::headerDiffs(foreign(f.table), /*withDate=*/true)) diffs.push_back(d);
  EXPECT_TRUE(diffs.empty()) << interop::join(diffs);
}

// ---------------------------------------------------------------------------
// The cases the fixtures are there for are really in them (so the agreement
// above covers them), checked through our engine.

std::string text(const xbase::Table& t, const std::string& rec, const char* field) {
  xbase::Value v = t.getValue(rec, t.fieldIndex(field));
  EXPECT_TRUE(v.isText()) << field;
  return v.str();
}

TEST(ForeignFixtureContent, DeletedRowsAndCodepageBytes) {
  auto t = openFixture("genstru");
  std::string rec;
  int deleted = 0;
  bool cafe = false;
  for (uint32_t r = 1; r <= t->recordCount(); ++r) {
    t->readRecord(r, rec);
    if (xbase::Table::isDeleted(rec)) {
      ++deleted;
      EXPECT_EQ(text(*t, rec, "DIVDESC").substr(0, 16), "Deleted division");
    }
    // Stored as cp1252 bytes E9 ("é") and E8 ("è"); the header's codepage mark is 0.
    if (text(*t, rec, "DIVDESC").rfind("Caf\xC3\xA9 cr\xC3\xA8me", 0) == 0) cafe = true;
  }
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(cafe);
  EXPECT_EQ(t->header().codepageMark, 0);
  EXPECT_EQ(t->codepage().number(), 1252);

  auto plants = openFixture("plants");
  deleted = 0;
  for (uint32_t r = 1; r <= plants->recordCount(); ++r) {
    plants->readRecord(r, rec);
    deleted += xbase::Table::isDeleted(rec);
  }
  EXPECT_EQ(plants->recordCount(), 6000u);
  EXPECT_EQ(deleted, 461);
}

TEST(ForeignFixtureContent, MemosWithCrLfLongAndDeleted) {
  auto t = openFixture("specdata");
  std::string rec;
  t->readRecord(2, rec);
  EXPECT_EQ(text(*t, rec, "SPKNOWLEDG"), "Notes about large-flowered\r\nsecond line");
  t->readRecord(3, rec);
  std::string longMemo = text(*t, rec, "SPKNOWLEDG");
  ASSERT_NE(t->memoFile(), nullptr);
  EXPECT_GT(longMemo.size(), 4 * t->memoFile()->blockSize()) << "the long memo spans several blocks";
  t->readRecord(5, rec);
  EXPECT_TRUE(xbase::Table::isDeleted(rec));
  EXPECT_EQ(text(*t, rec, "SPKNOWLEDG"), "gone");
  t->readRecord(1, rec);
  EXPECT_EQ(text(*t, rec, "SPKNOWLEDG"), "");
}

TEST(ForeignFixtureContent, TypesTableNullsBlobsAndHighBytes) {
  auto t = openFixture("types");
  EXPECT_EQ(t->header().type, xbase::kVfp);
  std::string rec;
  int nulls = 0, blobs = 0, high = 0;
  for (uint32_t r = 1; r <= t->recordCount(); ++r) {
    t->readRecord(r, rec);
    nulls += t->getValue(rec, t->fieldIndex("MAYBE")).isNull();
    nulls += t->getValue(rec, t->fieldIndex("NUMNULL")).isNull();
    xbase::Value pic = t->getValue(rec, t->fieldIndex("PIC"));
    EXPECT_TRUE(pic.isBinary());
    blobs += !pic.str().empty();
    high += text(*t, rec, "NAME").find("\xC2\xBC\xC2\xBD\xC2\xBE") != std::string::npos;  // ¼½¾
  }
  EXPECT_GT(nulls, 0);
  EXPECT_GT(blobs, 0);
  EXPECT_GT(high, 0);
}

TEST(ForeignFixtureContent, FoxPro2TableWithMemos) {
  auto t = openFixture("artsourc");
  EXPECT_EQ(t->header().type, xbase::kFoxPro2Memo);
  ASSERT_TRUE(t->hasMemoFile());
  std::string rec;
  int memos = 0;
  for (uint32_t r = 1; r <= t->recordCount(); ++r) {
    t->readRecord(r, rec);
    memos += !text(*t, rec, "REMARKS").empty();
  }
  EXPECT_EQ(memos, static_cast<int>(t->recordCount()) - 1) << "all rows but the last have a remark";
}

}  // namespace
