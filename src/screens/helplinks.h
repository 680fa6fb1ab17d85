// Text boxes of the help windows whose web addresses are live links: a
// read-only box shows each address as a link that a click (or Enter on it)
// opens in the user's web browser; in an editable box Ctrl+click on an
// address opens it. Only web addresses (http, https, and "www." names)
// become links, so a stored text cannot make a link run a file.
#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

namespace kr000 {

// Where a link goes: the desktop's browser unless a test stands in.
void openAddress(const QUrl& url);
void setAddressOpener(std::function<void(const QUrl&)> opener);

// The address a link of `word` opens ("www.x.org" as "http://www.x.org");
// invalid when `word` is not a web address.
QUrl webAddress(const QString& word);

// `text` as HTML with every web address a link; line breaks kept.
QString linkedHtml(const QString& text);

class LinkBox : public QTextBrowser {
  Q_OBJECT
 public:
  explicit LinkBox(const QString& name, QWidget* parent = nullptr);

  // The text as stored (CR LF line breaks become line breaks).
  void setText(const QString& text);
  QString text() const;  // with the line breaks the box shows
  // Read-only shows links; editable shows the plain text to change.
  void setEditable(bool on);
  bool editable() const { return !isReadOnly(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void followLook();
  QString plain_;
};

}  // namespace kr000
