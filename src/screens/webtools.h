// What the notes editor and the web viewers need from outside the widgets:
// the browser control, the user's own web browser and the drag of a text.
// The program sets the real ones at start; tests put in their own. The
// browser control is made through a factory so that only the program (and
// the viewers' own tests) link the web engine.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace kr100 {

// A browser area: navigation without dialogs, whose errors are not
// reported to the user.
class WebView : public QObject {
  Q_OBJECT
 public:
  virtual QWidget* widget() = 0;
  virtual void load(const QUrl& url) = 0;
  virtual void back() = 0;
  virtual QUrl url() const = 0;
  virtual QString title() const = 0;

 signals:
  // Every page that finished loading, well or not.
  void loaded(const QUrl& url);
  // The engine stopped working (its page process ended): `why` says how.
  void failed(const QString& why);
};

// Makes a browser area in `parent`; empty, with `why` set, when the engine
// cannot start on this machine.
using WebViewFactory = std::function<std::unique_ptr<WebView>(QWidget* parent, QString& why)>;
void setWebViewFactory(WebViewFactory factory);
std::unique_ptr<WebView> makeWebView(QWidget* parent, QString& why);

// Opens `url` in the user's own web browser; false when that failed.
using BrowserOpener = std::function<bool(const QUrl&)>;
void setBrowserOpener(BrowserOpener opener);
bool openInBrowser(const QUrl& url);

// Drags `text` out of `source`; returns when the drag has ended.
using TextDragger = std::function<void(QWidget* source, const QString& text)>;
void setTextDragger(TextDragger dragger);
void dragText(QWidget* source, const QString& text);

// The address a text taken from a note stands for: as typed when it has a
// scheme, else read as the user would type it into a browser.
QUrl addressOf(const QString& text);

}  // namespace kr100
