// kr619 started on a garden database whose genstru.cdx was crafted: the
// program must end through its error trap, not walk the index for ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/command.h"
#include "xbase/crafted.h"
#include "xbase/datasession.h"
#include "xbase/testutil.h"

namespace fs = std::filesystem;

// Every tag of genstru.cdx under 60 interior pages whose entries all lead
// to the next: kr619 grew by about 125 MB/s and never finished starting.
TEST(CraftedIndexProcess, SharedInteriorPagesEndInTheErrorTrapWithError114) {
  testutil::TempDir dir;
  auto made = testsupport::runShell(std::string(KR619_BIN) + " --make-demo " + testsupport::quote(dir.path()));
  ASSERT_EQ(made.status, 0) << made.out;
  crafted::stackSharedPages(dir / "data/genstru.cdx", 60);
  std::ofstream(dir / "script.txt") << "";  // the start alone

  auto r = testsupport::runShell("QT_QPA_PLATFORM=offscreen " + std::string(KR619_BIN) + " --data " +
                            testsupport::quote(dir / "data") + " --program " + testsupport::quote(dir / "program") +
                            " --script " + testsupport::quote(dir / "script.txt"));
  EXPECT_EQ(r.status, 4) << r.out;  // the error trap's shutdown
  EXPECT_NE(r.out.find("SYSTEM ERROR"), std::string::npos) << r.out;

  xbase::DataSession s;
  xbase::WorkArea& log = s.use(dir / "program", "errfile");
  log.goTop();
  ASSERT_FALSE(log.eof());
  EXPECT_EQ(log.get("errnum").num(), 114);
  EXPECT_NE(log.get("ermesage").str().find("index file is corrupt"), std::string::npos) << log.get("ermesage").str();
}

// A tag of gendata.cdx whose expression is STRTRAN(SPACE(16000000), ...):
// kr619 grew to 4 GB before its error trap. The tag is now unusable at
// once and the program stays small.
TEST(CraftedIndexProcess, AnExpressionPastTheBoundCostsNoMemory) {
  testutil::TempDir dir;
  auto made = testsupport::runShell(std::string(KR619_BIN) + " --make-demo " + testsupport::quote(dir.path()));
  ASSERT_EQ(made.status, 0) << made.out;
  crafted::setExpressions(dir / "data/gendata.cdx", "GENUS", "STRTRAN(SPACE(16000000),' ',SPACE(16000000))", "");
  std::ofstream(dir / "script.txt") << "";

  auto r = testsupport::runShell("ulimit -v 3000000; QT_QPA_PLATFORM=offscreen " + std::string(KR619_BIN) + " --data " +
                            testsupport::quote(dir / "data") + " --program " + testsupport::quote(dir / "program") +
                            " --script " + testsupport::quote(dir / "script.txt"));
  EXPECT_EQ(r.status, 0) << r.out;
}
