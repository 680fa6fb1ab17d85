// kr619 as a whole: an error the trap cannot let pass is logged, explained,
// and ends the program through the shutdown window.
//
// The program runs on Qt's VNC platform rather than the offscreen one, so
// that the test can press the keys a user would: the message box and the
// shutdown window wait for them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "common/krprocs/appcontrol.h"
#include "xbase/datasession.h"
#include "xbase/file.h"
#include "xbase/strings.h"
#include "xbase/testutil.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A free TCP port for the program's VNC server.
int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// The keyboard of a VNC client (RFB 3.3 or 3.8, no authentication).
class VncKeyboard {
 public:
  ~VncKeyboard() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool connect(int port, std::chrono::milliseconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return handshake();
      ::close(fd_);
      fd_ = -1;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // Presses and releases the key `keysym` (X11 keysym numbers).
  bool press(uint32_t keysym) {
    for (uint8_t down : {1, 0}) {
      uint8_t msg[8] = {4, down, 0, 0};
      uint32_t k = htonl(keysym);
      std::memcpy(msg + 4, &k, 4);
      if (!send(msg, sizeof msg)) return false;
    }
    return true;
  }

  static constexpr uint32_t kReturn = 0xff0d;

 private:
  bool handshake() {
    char version[12];
    if (!receive(version, 12)) return false;
    bool old = std::string(version, 12) == "RFB 003.003\n";
    if (!send(old ? "RFB 003.003\n" : "RFB 003.008\n", 12)) return false;
    if (old) {
      uint32_t type;
      if (!receive(&type, 4) || ntohl(type) != 1) return false;
    } else {
      uint8_t n;
      if (!receive(&n, 1) || n == 0) return false;
      std::string types(n, '\0');
      if (!receive(types.data(), n) || types.find('\x01') == std::string::npos) return false;
      uint8_t none = 1;
      uint32_t result;
      if (!send(&none, 1) || !receive(&result, 4) || result != 0) return false;
    }
    uint8_t shared = 1;
    if (!send(&shared, 1)) return false;
    char init[24];
    if (!receive(init, 24)) return false;
    uint32_t nameLength;
    std::memcpy(&nameLength, init + 20, 4);
    std::string name(ntohl(nameLength), '\0');
    return receive(name.data(), name.size());
  }
  bool send(const void* p, size_t n) { return ::send(fd_, p, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n); }
  bool receive(void* p, size_t n) {
    auto* b = static_cast<char*>(p);
    while (n > 0) {
      ssize_t got = ::recv(fd_, b, n, 0);
      if (got <= 0) return false;
      b += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }

  int fd_ = -1;
};

struct LoggedError {
  double errnum;
  std::string program, progcode, progproc;
};

std::vector<LoggedError> logged(const fs::path& programFolder) {
  std::vector<LoggedError> rows;
  if (xbase::findFile(programFolder, "errfile", ".dbf").empty()) return rows;
  try {
    xbase::DataSession s;
    xbase::WorkArea& wa = s.use(programFolder, "errfile");
    auto text = [&](const char* f) { return std::string(xbase::trimRight(wa.get(f).str())); };
    for (wa.goTop(); !wa.eof(); wa.skip())
      rows.push_back({wa.get("errnum").num(), text("program"), text("progcode"), text("progproc")});
  } catch (const std::exception&) {
    rows.clear();  // caught half written: looked at again on the next poll
  }
  return rows;
}

// A demo made by kr619 itself, and kr619 started on it.
class Demo {
 public:
  Demo() {
    QProcess make;
    make.start(KR619_BIN, {"--make-demo", QString::fromStdString(dir_.path().string())});
    make.waitForFinished(60000);
    made_ = make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0;
  }
  bool made() const { return made_; }
  fs::path data() const { return dir_ / "data"; }
  fs::path program() const { return dir_ / "program"; }

  void start(int port) {
    std::ofstream settings(dir_ / "host.settings");
    settings << "mesage = Please note the time, then see www.hortiva.example\n";
    settings.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", QString("vnc:size=800x600:port=%1").arg(port));
    process_.setProcessEnvironment(env);
    process_.start(KR619_BIN, {"--data", QString::fromStdString(data().string()), "--program",
                               QString::fromStdString(program().string()), "--settings",
                               QString::fromStdString((dir_ / "host.settings").string())});
  }
  QProcess& process() { return process_; }

 private:
  testutil::TempDir dir_;
  bool made_ = false;
  QProcess process_;
};

}  // namespace

TEST(ErrorsProcess, DamagedTableIsLoggedAndEndsThroughTheShutdownWindow) {
  Demo demo;
  ASSERT_TRUE(demo.made());
  {
    // A header length far beyond the end of the file: not a table.
    std::fstream f(demo.data() / "genstru.dbf", std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.good());
    f.seekp(8);
    f.put('\xff').put('\x7f');
  }
  int port = freePort();
  demo.start(port);
  ASSERT_TRUE(demo.process().waitForStarted(10000));

  // The row is written before the message shows.
  std::vector<LoggedError> rows;
  for (int i = 0; i < 200 && rows.empty() && demo.process().state() == QProcess::Running; ++i) {
    std::this_thread::sleep_for(100ms);
    rows = logged(demo.program());
  }
  ASSERT_EQ(rows.size(), 1u) << demo.process().readAllStandardError().toStdString();
  EXPECT_EQ(rows[0].errnum, 15);
  EXPECT_EQ(rows[0].program, "KR619");
  EXPECT_EQ(rows[0].progcode, "USE (fipath+'genstru')");
  EXPECT_EQ(rows[0].progproc, "KR619S01.Load");

  // Return on the message box, then on the shutdown window's EXIT; the
  // program waits for each.
  VncKeyboard keys;
  ASSERT_TRUE(keys.connect(port, 10s));
  int presses = 0;
  while (demo.process().state() == QProcess::Running && presses < 20) {
    std::this_thread::sleep_for(700ms);
    if (demo.process().waitForFinished(10) || !keys.press(VncKeyboard::kReturn)) break;
    ++presses;
  }
  ASSERT_TRUE(demo.process().state() == QProcess::NotRunning || demo.process().waitForFinished(10000));
  EXPECT_GE(presses, 2);
  EXPECT_EQ(demo.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(demo.process().exitCode(), krprocs::kShutdownExitStatus)
      << demo.process().readAllStandardError().toStdString();
  EXPECT_EQ(logged(demo.program()).size(), 1u);
}
