// Noted record locks between two processes: the second is refused while the
// first holds the record and gets it once released; the list of noted locks
// holds exactly the records locked.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/v6common/services/translock.h"
#include "data/layouts/layouts.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/fork.h"
#include "support/garden.h"
#include "xbase/error.h"

using testsupport::Garden;
using testsupport::Harness;
using xbase::Value;

namespace {

// Takes two processes through a fixed exchange of single bytes over two pipes, so each lock
// attempt falls at a known moment without any waiting by the clock. The child locks record 2 and
// sends L; the parent makes its attempts and sends r; the child unlocks and answers U; q lets it
// end.
char readByte(int fd) {
  char c = 0;
  if (::read(fd, &c, 1) != 1) throw std::runtime_error("pipe closed");
  return c;
}
void writeByte(int fd, char c) {
  if (::write(fd, &c, 1) != 1) throw std::runtime_error("pipe write");
}

}  // namespace

TEST(Translock, SecondProcessRefusedUntilTheFirstReleases) {
  Garden g;
  for (int i = 1; i <= 3; ++i) g.add("gendata", {{"genuscd", Value::number(i)}, {"genus", Value::text("G")}});
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  pid_t child = testsupport::spawn([&] {
    // The child builds its own harness after the fork, so it opens the table and takes the lock
    // for itself.
    Harness h;
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    h.data.createCursor("wflocklist", {data::layout::N("recnum", 10)});
    xbase::WorkArea& t = h.data.use(g.dataDir(), "gendata");
    if (!v6common::translock(h.ctx, t, 2, 0)) throw std::runtime_error("child could not lock");
    writeByte(toParent[1], 'L');
    readByte(toChild[0]);  // hold until told
    t.unlock();
    writeByte(toParent[1], 'U');
    // Keeps the child alive until the parent has locked record 2, which shows that unlock released
    // it and not the end of the process.
    readByte(toChild[0]);
  });
  ASSERT_EQ(readByte(toParent[0]), 'L');

  Harness h;
  start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
  xbase::WorkArea& t = h.data.use(g.dataDir(), "gendata");
  // Without its list no lock is taken.
  EXPECT_THROW(v6common::translock(h.ctx, t, 3, 0), xbase::Error);
  // The failed call must not leave a lock behind.
  EXPECT_FALSE(t.table().recordLockedByUs(3));

  xbase::WorkArea& list = h.data.createCursor("wflocklist", {data::layout::N("recnum", 10)});
  EXPECT_FALSE(v6common::translock(h.ctx, t, 2, 0));
  EXPECT_TRUE(v6common::translock(h.ctx, t, 3, 0));
  writeByte(toChild[1], 'r');
  ASSERT_EQ(readByte(toParent[0]), 'U');
  EXPECT_TRUE(v6common::translock(h.ctx, t, 2, 0));
  writeByte(toChild[1], 'q');
  EXPECT_EQ(testsupport::reap(child), 0);

  std::vector<double> noted;
  for (list.goTop(); !list.eof(); list.skip()) noted.push_back(list.get("recnum").num());
  // Locks are noted in the order granted. The refused first attempt on record 2 is not noted, or 2
  // would also stand before 3.
  EXPECT_EQ(noted, (std::vector<double>{3, 2}));
  EXPECT_TRUE(t.table().recordLockedByUs(2));
  EXPECT_TRUE(t.table().recordLockedByUs(3));
  EXPECT_FALSE(t.table().recordLockedByUs(1));
}
