#include "screens/helplinks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextBlock>

namespace kr000 {

namespace {

std::function<void(const QUrl&)>& opener() {
  static std::function<void(const QUrl&)> f = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return f;
}

const QRegularExpression& addressPattern() {
  static const QRegularExpression re(R"((?:https?://|www\.)[^\s<>"']+)", QRegularExpression::CaseInsensitiveOption);
  return re;
}

// Punctuation that ends a sentence is not part of the address before it.
QString withoutTrailingPunctuation(QString s) {
  while (!s.isEmpty() && QString(".,;:!?)]").contains(s.back())) s.chop(1);
  return s;
}

}  // namespace

void openAddress(const QUrl& url) {
  if (url.isValid() && (url.scheme() == "http" || url.scheme() == "https")) opener()(url);
}

void setAddressOpener(std::function<void(const QUrl&)> f) { opener() = std::move(f); }

QUrl webAddress(const QString& word) {
  QString w = withoutTrailingPunctuation(word.trimmed());
  if (w.startsWith("www.", Qt::CaseInsensitive)) w = "http://" + w;
  QUrl url(w, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty()) return {};
  return url;
}

QString linkedHtml(const QString& text) {
  QString html;
  QString t = text;
  t.replace("\r\n", "\n");
  for (const QString& line : t.split('\n')) {
    QString out;
    qsizetype at = 0;
    auto it = addressPattern().globalMatch(line);
    while (it.hasNext()) {
      QRegularExpressionMatch m = it.next();
      QString word = withoutTrailingPunctuation(m.captured());
      QUrl url = webAddress(word);
      out += line.mid(at, m.capturedStart() - at).toHtmlEscaped();
      if (url.isValid())
        out += "<a href=\"" + url.toString(QUrl::FullyEncoded).toHtmlEscaped() + "\">" + word.toHtmlEscaped() + "</a>";
      else
        out += word.toHtmlEscaped();
      at = m.capturedStart() + word.size();
    }
    out += line.mid(at).toHtmlEscaped();
    if (out.isEmpty()) out = "&nbsp;";  // an empty paragraph would take no room
    html += "<p style=\"margin:0; white-space:pre-wrap\">" + out + "</p>";
  }
  return html;
}

LinkBox::LinkBox(const QString& name, QWidget* parent) : QTextBrowser(parent) {
  setObjectName(name);
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setTabChangesFocus(true);
  connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openAddress(url); });
  setEditable(false);
}

void LinkBox::setText(const QString& text) {
  plain_ = text;
  plain_.replace("\r\n", "\n");
  if (isReadOnly()) setHtml(linkedHtml(plain_));
  else setPlainText(plain_);
}

QString LinkBox::text() const { return isReadOnly() ? plain_ : toPlainText(); }

void LinkBox::setEditable(bool on) {
  QString keep = text();
  setReadOnly(!on);
  followLook();
  setTextInteractionFlags(on ? Qt::TextEditorInteraction
                             : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse |
                                   Qt::LinksAccessibleByKeyboard);
  setText(keep);
}

void LinkBox::followLook() {
  // Read-only, the box is drawn on the window's colour as every box that
  // only shows a text; editable, on the colour of boxes to type in.
  QPalette p = palette();
  bool changed = false;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    QColor want = isReadOnly() ? p.color(g, QPalette::Window) : QApplication::palette(this).color(g, QPalette::Base);
    if (p.color(g, QPalette::Base) == want) continue;
    p.setColor(g, QPalette::Base, want);
    changed = true;
  }
  if (changed) setPalette(p);  // the change comes back once and finds nothing to do
}

void LinkBox::changeEvent(QEvent* e) {
  QTextBrowser::changeEvent(e);
  if (e->type() == QEvent::PaletteChange) followLook();
}

void LinkBox::mouseReleaseEvent(QMouseEvent* e) {
  if (!isReadOnly() && (e->modifiers() & Qt::ControlModifier) && e->button() == Qt::LeftButton) {
    QTextCursor c = cursorForPosition(e->position().toPoint());
    QString line = c.block().text();
    int at = c.positionInBlock();
    auto it = addressPattern().globalMatch(line);
    while (it.hasNext()) {
      QRegularExpressionMatch m = it.next();
      if (at >= m.capturedStart() && at <= m.capturedEnd()) {
        openAddress(webAddress(m.captured()));
        return;
      }
    }
  }
  QTextBrowser::mouseReleaseEvent(e);
}

}  // namespace kr000
