// The web viewers on Qt WebEngine, offscreen, on pages served from local
// files: the first page, Back, Start Again, the search text arriving intact,
// Done's gestures; and, without the engine, the offer of the user's own
// browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "screens/kr100s34.h"
#include "screens/kr100s35.h"
#include "screens/webengine/webengineview.h"
#include "support/fakescreens.h"
#include "support/tempdir.h"
#include "ui/vars.h"

using testsupport::Harness;
using ui::Answer;

namespace {

// Before the test main makes the application: the engine shares its GL
// contexts. The sandbox and GPU are switched off by this test's environment
// (tests/CMakeLists.txt); a run by hand gets the same here.
const bool kEngine = [] {
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  kr100::useWebEngine();
  return true;
}();

constexpr int kLoadWaitMs = 60000;  // a first start of the engine on a slow machine

struct Pages {
  testsupport::TempDir dir{"web"};
  Pages() {
    write("a.html", "<!DOCTYPE html><html><head><title>A</title></head><body>page a</body></html>");
    write("b.html", "<!DOCTYPE html><html><head><title>B</title></head><body>page b</body></html>");
    // A page that asks the user things: the viewer shows no dialog, so the
    // script runs on at once.
    write("asks.html",
          "<!DOCTYPE html><html><head><title>asking</title><script>"
          "alert('hello'); var ok = confirm('sure?'); var p = prompt('name?');"
          "document.title = 'answered ' + ok + ' ' + p;"
          "</script></head><body>asks</body></html>");
    // The search page shows the search text it was given as its title.
    write("search",
          "<!DOCTYPE html><html><head><title>none</title><script>"
          "document.title = new URLSearchParams(location.search).get('q');"
          "</script></head><body>results</body></html>");
  }
  void write(const char* name, const char* html) {
    QFile f(QString::fromStdString((dir.path() / name).string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(html);
  }
  QUrl url(const char* name) const { return QUrl::fromLocalFile(QString::fromStdString((dir.path() / name).string())); }
};

// A web server on this machine's loopback that answers every request with
// the search page of `pages`, as a search service answers with results.
class SearchService {
 public:
  explicit SearchService(const Pages& pages) {
    QFile f(pages.url("search").toLocalFile());
    if (f.open(QIODevice::ReadOnly)) page_ = f.readAll();
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* c = server_.nextPendingConnection()) {
        QObject::connect(c, &QTcpSocket::readyRead, c, [this, c] {
          request_ += c->readAll();
          if (!request_.contains("\r\n\r\n")) return;
          firstLine_ = request_.left(request_.indexOf("\r\n"));
          request_.clear();
          c->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                   QByteArray::number(page_.size()) + "\r\n\r\n" + page_);
          c->disconnectFromHost();
        });
        QObject::connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
      }
    });
  }
  QString site() const { return "http://127.0.0.1:" + QString::number(server_.serverPort()); }
  // The request line of the last request ("GET /search?q=... HTTP/1.1").
  const QByteArray& firstLine() const { return firstLine_; }

 private:
  QTcpServer server_;
  QByteArray page_, request_, firstLine_;
};

// Waits for the next page the viewer finishes loading.
bool waitLoaded(QSignalSpy& spy) {
  if (spy.isEmpty() && !spy.wait(kLoadWaitMs)) return false;
  spy.takeFirst();
  return true;
}

struct Viewer {
  Harness h;
  Pages pages;
  std::unique_ptr<kr100::KR100S34> s;
  std::unique_ptr<QSignalSpy> loaded;

  // Opens the viewer as the opener does a modeless one; false when the
  // engine never showed the first page.
  bool open(ui::Form* form) {
    s.reset(static_cast<kr100::KR100S34*>(form));
    if (!s->view()) return false;
    loaded = std::make_unique<QSignalSpy>(s->view(), &kr100::WebView::loaded);
    EXPECT_TRUE(s->start());
    s->showMaximized();
    return waitLoaded(*loaded);
  }
  bool next() { return waitLoaded(*loaded); }
};

#define REQUIRE_ENGINE(ok)                                                                    \
  if (!(ok)) GTEST_SKIP() << "Qt WebEngine showed no page here (no engine under offscreen); " \
                             "the address building and the fallback are tested below"

}  // namespace

TEST(KR100S34, ShowsTheAddressGoesBackAndStartsAgain) {
  Viewer v;
  const QString address = v.pages.url("a.html").toString() + "  ";  // as a right-click passes it
  REQUIRE_ENGINE(v.open(kr100::makeKR100S34(v.h.ctx, nullptr, {address})));
  EXPECT_EQ(v.s->windowTitle(), address);  // with its blanks
  EXPECT_EQ(v.s->webaddr(), address);
  EXPECT_EQ(v.s->view()->url(), v.pages.url("a.html"));
  EXPECT_EQ(v.s->view()->title(), "A");
  EXPECT_FALSE(v.s->isModal());
  EXPECT_TRUE(v.s->isMaximized());
  EXPECT_EQ(v.s->findChild<QWidget*>("_WEBBROWSER41"), v.s->view()->widget());

  // Back with no earlier page: the first page stays, nothing is said.
  v.s->backClick();
  QApplication::processEvents();
  EXPECT_EQ(v.s->view()->url(), v.pages.url("a.html"));

  v.s->view()->load(v.pages.url("b.html"));
  ASSERT_TRUE(v.next());
  EXPECT_EQ(v.s->view()->title(), "B");
  v.s->findChild<QPushButton*>("BAKbutton")->click();
  ASSERT_TRUE(v.next());
  EXPECT_EQ(v.s->view()->url(), v.pages.url("a.html"));

  v.s->view()->load(v.pages.url("b.html"));
  ASSERT_TRUE(v.next());
  v.s->findChild<QPushButton*>("startagain")->click();
  ASSERT_TRUE(v.next());
  EXPECT_EQ(v.s->view()->url(), v.pages.url("a.html"));
  EXPECT_TRUE(v.h.prompter.shown().empty());
}

TEST(KR100S34, ShowsNoDialogsAndReportsNoErrors) {
  Viewer v;
  // Any dialog that appears is noted and closed, so that it fails the test
  // rather than hanging it.
  QStringList dialogs;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != v.s.get()) {
      dialogs << modal->metaObject()->className();
      modal->close();
    }
  });
  watch.start(100);
  REQUIRE_ENGINE(v.open(kr100::makeKR100S34(v.h.ctx, nullptr, {v.pages.url("asks.html").toString()})));
  // Loading ends before the script's last line has set the title.
  for (int i = 0; i < 100 && !v.s->view()->title().startsWith("answered"); ++i) QTest::qWait(50);
  EXPECT_EQ(v.s->view()->title(), "answered false null");
  EXPECT_EQ(dialogs, QStringList());

  // A page that is not there: nothing is said, the viewer stays.
  v.s->view()->load(v.pages.url("missing.html"));
  ASSERT_TRUE(v.next());
  EXPECT_TRUE(v.s->isVisible());
  EXPECT_TRUE(v.h.prompter.shown().empty());
}

TEST(KR100S35, TheSearchTextArrivesIntact) {
  Viewer v;
  SearchService service(v.pages);
  v.h.vars.set("searchSite", service.site().toStdString());
  const QString text = "roses & lilies #1+2 100%";
  REQUIRE_ENGINE(v.open(kr100::makeKR100S35(v.h.ctx, nullptr, {text})));
  EXPECT_EQ(v.s->windowTitle(), "KR100S35 - Searching the Internet for: " + text);
  QUrl at = v.s->view()->url();
  EXPECT_EQ(at.path(), "/search");
  EXPECT_TRUE(service.firstLine().startsWith("GET /search?q=roses%20%26%20lilies%20%231%2B2%20100%25&ie=UTF-8"))
      << service.firstLine().toStdString();
  EXPECT_EQ(QUrlQuery(at).queryItemValue("q", QUrl::FullyDecoded), text);
  EXPECT_EQ(v.s->view()->title(), text);  // what the page read from its address
  v.s->startAgain();
  ASSERT_TRUE(v.next());
  EXPECT_EQ(v.s->view()->title(), text);
}

TEST(KR100S35, SearchAddressCarriesTheTextAsAQueryValue) {
  struct Case {
    const char* site;
    const char* text;
    const char* encoded;
  } cases[] = {
      {"https://www.google.com", "roses", "https://www.google.com/search?q=roses&ie=UTF-8&oe=UTF-8&hl=en&meta="},
      {"https://s.example/", "a & b", "https://s.example/search?q=a%20%26%20b&ie=UTF-8&oe=UTF-8&hl=en&meta="},
      {"https://s.example", "c#+d", "https://s.example/search?q=c%23%2Bd&ie=UTF-8&oe=UTF-8&hl=en&meta="},
      {"https://s.example", "Grüße", "https://s.example/search?q=Gr%C3%BC%C3%9Fe&ie=UTF-8&oe=UTF-8&hl=en&meta="},
  };
  for (const Case& c : cases) {
    QUrl u = kr100::searchAddress(c.site, QString::fromUtf8(c.text));
    EXPECT_EQ(u.toEncoded().toStdString(), c.encoded);
    EXPECT_EQ(QUrlQuery(u).queryItemValue("q", QUrl::FullyDecoded), QString::fromUtf8(c.text));
    EXPECT_EQ(QUrlQuery(u).queryItemValue("hl"), "en");
  }
}

TEST(KR100S34, DoneClosesAndItsGesturesUnwind) {
  struct Case {
    int gesture;  // 0 click, 1 right-click, 2 wheel
    bool getoutprog, goscreen1;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}};
  for (const Case& c : cases) {
    Harness h;
    h.vars.set("getoutprog", false);
    h.vars.set("goscreen1", false);
    // No engine needed for the buttons: a factory that gives none.
    kr100::setWebViewFactory([](QWidget*, QString& why) -> std::unique_ptr<kr100::WebView> {
      why = "none here";
      return nullptr;
    });
    h.prompter.script(Answer::No);
    std::unique_ptr<kr100::KR100S34> s(
        static_cast<kr100::KR100S34*>(kr100::makeKR100S34(h.ctx, nullptr, {"http://x.org"})));
    ASSERT_TRUE(s->start());
    EXPECT_EQ(s->closeButton()->objectName(), "Escape");
    EXPECT_EQ(s->closeButton()->text(), "Done");
    if (c.gesture == 0) s->closeClick();
    if (c.gesture == 1) s->closeRightClick();
    if (c.gesture == 2) s->closeWheel();
    EXPECT_EQ(h.vars.get("getoutprog").logical(), c.getoutprog);
    EXPECT_EQ(h.vars.get("goscreen1").logical(), c.goscreen1);
    EXPECT_EQ(h.hooks.calls.count("resizform KR100S34 C"), 1);
  }
  kr100::useWebEngine();
}

TEST(KR100S34, WithoutTheEngineTheUsersOwnBrowserIsOffered) {
  std::vector<QUrl> browsed;
  kr100::setBrowserOpener([&](const QUrl& u) {
    browsed.push_back(u);
    return true;
  });
  kr100::setWebViewFactory([](QWidget*, QString& why) -> std::unique_ptr<kr100::WebView> {
    why = "The sandbox refused to start.";
    return nullptr;
  });
  for (Answer a : {Answer::Yes, Answer::No}) {
    Harness h;
    h.vars.set("searchSite", "https://s.example");
    h.prompter.script(a);
    std::unique_ptr<kr100::KR100S34> s(static_cast<kr100::KR100S34*>(kr100::makeKR100S35(h.ctx, nullptr, {"a&b"})));
    ASSERT_TRUE(s->start());
    ASSERT_EQ(h.prompter.boxes().size(), 1u);
    const ui::Message& m = h.prompter.lastBox();
    EXPECT_EQ(m.title, "Web Viewer");
    EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(m.lines.contains("The sandbox refused to start."));
    // The opener does not show a viewer that has nothing to show.
    EXPECT_TRUE(s->property("closedAtStart").toBool());
  }
  ASSERT_EQ(browsed.size(), 1u);
  EXPECT_EQ(QUrlQuery(browsed[0]).queryItemValue("q", QUrl::FullyDecoded), "a&b");
  kr100::useWebEngine();

#ifndef _WIN32
  // Run as root with the sandbox on, the engine would end the process:
  // the viewer knows before it tries.
  QByteArray keep = qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  QString why;
  EXPECT_EQ(kr100::webEngineCanStart(why), geteuid() != 0) << why.toStdString();
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  EXPECT_TRUE(kr100::webEngineCanStart(why));
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", keep);
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
#endif
}
