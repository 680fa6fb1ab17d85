// Two programs adding nodes to the same genus at the same moment.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "data/classification/classification.h"
#include "data/layouts/layouts.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace fs = std::filesystem;
using xbase::Value;

namespace {

constexpr double kGenus = 7;
constexpr int kPerProcess = 30;

// Runs in a child: waits for the start signal, then adds its nodes. The exit
// status tells the parent whether every add succeeded.
[[noreturn]] void addNodes(const fs::path& dir, char who, int startFd) {
  int status = 0;
  try {
    xbase::DataSession s;
    s.setDeletedHidden(true);
    s.use(dir, "genstru");
    s.use(dir, "specdata");
    char go;
    if (::read(startFd, &go, 1) != 1) ::_exit(3);
    for (int i = 0; i < kPerProcess; ++i) {
      std::string name = std::string(1, who) + "-" + std::to_string(i);
      data::NewNode n{kGenus, 0, "Node " + name, name, name.substr(0, 8), std::nullopt};
      if (!data::appendNode(s, n, true, 10000).ok()) status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child %c: %s\n", who, e.what());
    status = 2;
  }
  ::_exit(status);
}

TEST(Allocation, TwoProcessesAddingToOneGenusGetDistinctCodes) {
  fs::path dir = fs::temp_directory_path() / ("kr619-alloc-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* t : {"genstru", "specdata"}) ASSERT_TRUE(data::createTable(dir, *data::findLayout(t)));
  {
    xbase::DataSession s;
    xbase::WorkArea& sp = s.use(dir, "specdata");
    for (double code : {1.0, 2.0, 3.0})
      sp.append({{"genuscd", Value::number(kGenus)}, {"speciescd", Value::number(code)},
                 {"species", Value::text("species " + std::to_string(static_cast<int>(code)))}});
  }

  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  pid_t kids[2];
  for (int k = 0; k < 2; ++k) {
    kids[k] = ::fork();
    ASSERT_GE(kids[k], 0);
    if (kids[k] == 0) {
      ::close(start[1]);
      addNodes(dir, static_cast<char>('A' + k), start[0]);
    }
  }
  ::close(start[0]);
  ASSERT_EQ(::write(start[1], "gg", 2), 2);  // both go at once
  ::close(start[1]);
  for (pid_t kid : kids) {
    int status = 0;
    ASSERT_EQ(::waitpid(kid, &status, 0), kid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  xbase::DataSession s;
  s.setDeletedHidden(true);
  xbase::WorkArea& stru = s.use(dir, "genstru");
  xbase::WorkArea& sp = s.use(dir, "specdata");
  std::map<double, std::string> nodes;  // code -> the name its writer gave it
  std::set<double> orders;
  for (stru.goTop(); !stru.eof(); stru.skip()) {
    double code = stru.get("soncd").num();
    EXPECT_TRUE(nodes.emplace(code, std::string(xbase::trimRight(stru.get("divdesc").str())).substr(5)).second) << "code " << code << " twice";
    orders.insert(stru.get("seq").num());
  }
  EXPECT_EQ(nodes.size(), 2u * kPerProcess);
  EXPECT_EQ(orders.size(), 2u * kPerProcess);  // the listing orders were serialised as well
  EXPECT_EQ(nodes.begin()->first, 4);
  EXPECT_EQ(nodes.rbegin()->first, 3 + 2 * kPerProcess);

  std::map<double, int> companions;
  for (sp.goTop(); !sp.eof(); sp.skip()) {
    double code = sp.get("speciescd").num();
    if (code <= 3) continue;
    ++companions[code];
    ASSERT_TRUE(nodes.count(code)) << "species row " << code << " without a node";
    EXPECT_EQ(xbase::trimRight(sp.get("species").str()), nodes[code]) << "node and companion written by different adds";
  }
  for (const auto& [code, name] : nodes) EXPECT_EQ(companions[code], 1) << name;
  s.closeAll();

  for (const char* t : {"genstru", "specdata"}) {
    std::string cmd = std::string(XBASE_TOOL) + " check '" + (dir / (std::string(t) + ".dbf")).string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << t;
  }
  fs::remove_all(dir);
}

}  // namespace
