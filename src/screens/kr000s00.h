// KR000S00, the system shutdown window: the last window the user sees
// after an error that ends the application. It shows the session's
// `mesage` and waits for the EXIT button or the close box.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTextBrowser>

namespace session { class Store; }

namespace kr000 {

class KR000S00 : public QDialog {
  Q_OBJECT
 public:
  explicit KR000S00(const session::Store& vars, QWidget* parent = nullptr);

  // Shows the window modally, centred on the screen, until it is closed.
  static void showModal(const session::Store& vars);

  QTextBrowser* mesage() const { return mesage_; }
  QPushButton* exitButton() const { return exit_; }

  // `text` as rich text that keeps its line breaks, tabs and blanks, with
  // every web address a link.
  static QString linkedHtml(const QString& text);

 protected:
  // Centred when first shown, once its frame is known.
  void showEvent(QShowEvent* e) override;

 private:
  void centreOnScreen();

  bool centred_ = false;

  QTextBrowser* mesage_;
  QPushButton* exit_;
};

}  // namespace kr000
