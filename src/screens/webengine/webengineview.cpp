/*
 * Puts a Qt WebEngine view behind the WebView interface and installs it through a factory. Each
 * request for a view first checks whether the engine can start, and a refusal comes back as null
 * with the reason. Once running, the view passes on finished loads and abnormal ends of the page
 * process as signals, while script dialogs are answered silently.
 */
#include "screens/webengine/webengineview.h"

#include <QCoreApplication>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "screens/webtools.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kr100 {

namespace {

// A page that shows no dialogs: no script alerts, confirmations or
// prompts, no file pickers, no authentication or certificate questions.
class SilentPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  void javaScriptAlert(const QUrl&, const QString&) override {}
  // Answers as if the user had pressed Cancel, so the script goes on without waiting.
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
};

class EngineView : public WebView {
 public:
  // The Qt view belongs to `parent` and the page to the view; this object holds plain pointers and
  // deletes neither.
  explicit EngineView(QWidget* parent) : view_(new QWebEngineView(parent)) {
    page_ = new SilentPage(view_);
    view_->setPage(page_);
    QWebEngineSettings* s = page_->settings();
    // Errors are not reported: no error pages of the engine's own.
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // The success flag is dropped, so a failed load is announced too, with the address the view
    // holds by then.
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool) { emit loaded(view_->url()); });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
              if (status == QWebEnginePage::NormalTerminationStatus) return;
              emit failed("The browser's page process ended (status " + QString::number(status) + ", code " +
                          QString::number(code) + ").");
            });
  }
  QWidget* widget() override { return view_; }
  void load(const QUrl& url) override { view_->load(url); }
  void back() override {
    if (view_->history()->canGoBack()) view_->back();
  }
  QUrl url() const override { return view_->url(); }
  QString title() const override { return view_->title(); }

 private:
  QWebEngineView* view_;
  SilentPage* page_;
};

// The flags variable is searched for the text anywhere in it, while a command-line argument must
// match exactly. The first variable is read as a number: `1` counts, but a word such as `yes`
// reads as 0 and does not. The arguments are available only once an application object exists.
bool sandboxOff() {
  if (qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0) return true;
  if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox")) return true;
  return QCoreApplication::instance() && QCoreApplication::arguments().contains("--no-sandbox");
}

}  // namespace

bool webEngineCanStart(QString& why) {
#ifndef _WIN32
  // The effective user counts, so a program started by an ordinary user but running with root's
  // rights is stopped as well.
  if (geteuid() == 0 && !sandboxOff()) {
    why = "The program runs as the administrator (root), for whom the browser's sandbox does not start.\n"
          "Run it as an ordinary user, or set QTWEBENGINE_DISABLE_SANDBOX=1 to accept a browser without its sandbox.";
    return false;
  }
#endif
  return true;
}

void useWebEngine() {
  // Qt heeds this attribute only if it is set before the application object is made; called later,
  // the function still installs the factory.
  if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  setWebViewFactory([](QWidget* parent, QString& why) -> std::unique_ptr<WebView> {
    // Checked for each view rather than at installation, when the command line may not be readable
    // yet.
    if (!webEngineCanStart(why)) return nullptr;
    return std::make_unique<EngineView>(parent);
  });
}

}  // namespace kr100
