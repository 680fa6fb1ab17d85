/*
 * Keeps three replaceable hooks, for making a browser view, opening an address and dragging text,
 * and forwards calls to whichever is set. The opener and dragger start with Qt defaults; the view
 * factory starts empty.
 */
#include "screens/webtools.h"

#include <QDesktopServices>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace kr100 {

namespace {

WebViewFactory& factory() {
  static WebViewFactory f;
  return f;
}

BrowserOpener& opener() {
  static BrowserOpener o = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return o;
}

TextDragger& dragger() {
  static TextDragger d = [](QWidget* source, const QString& text) {
    auto* drag = new QDrag(source);
    auto* mime = new QMimeData;
    mime->setText(text);
    drag->setMimeData(mime);
    // Blocks until the drag ends, which dragText's callers rely on.
    drag->exec(Qt::CopyAction);
  };
  return d;
}

}  // namespace

void setWebViewFactory(WebViewFactory f) { factory() = std::move(f); }

std::unique_ptr<WebView> makeWebView(QWidget* parent, QString& why) {
  if (!factory()) {
    why = "This build of the program has no web browser control.";
    return nullptr;
  }
  return factory()(parent, why);
}

void setBrowserOpener(BrowserOpener o) { opener() = std::move(o); }
// An empty opener counts as a failure and gives false.
bool openInBrowser(const QUrl& url) { return opener() && opener()(url); }

void setTextDragger(TextDragger d) { dragger() = std::move(d); }
void dragText(QWidget* source, const QString& text) {
  if (dragger()) dragger()(source, text);
}

QUrl addressOf(const QString& text) {
  const QString t = text.trimmed();
  QUrl url(t, QUrl::StrictMode);
  if (url.isValid() && !url.scheme().isEmpty() && t.contains(':')) return url;
  return QUrl::fromUserInput(t);
}

}  // namespace kr100
