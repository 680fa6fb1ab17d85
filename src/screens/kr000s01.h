// KR000S01, the help message window: the help text of the session's
// `callcode` in the user's language. In author mode (`hortivaguy`) the
// maker's staff create a missing text and change it in either language; in
// side-by-side mode (`puShowBoth`) a translator sees both languages and
// saves the second. The text prints as report KR000R01.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "common/v6common/help/helpmessages.h"
#include "screens/helplinks.h"
#include "ui/form.h"
#include "ui/reportwriter.h"

namespace kr000 {

// Where the two message boxes go in a window `width` wide: side by side,
// each nearly half of it, or the first alone, 5 narrower than the window.
struct HelpBoxesGeometry {
  int firstX = 3, firstWidth = 0;
  int secondX = 0, secondWidth = 0;
  bool secondShown = false;
};
HelpBoxesGeometry helpBoxesGeometry(int width, bool sideBySide);

class KR000S01 : public ui::Form {
  Q_OBJECT
 public:
  KR000S01(ui::Context& ctx, QWidget* parent = nullptr);

  static constexpr const char* kCaption = "Help Message  -  KR000S01";

  // The report writer Print uses; the Qt writer unless a test sets one.
  void setReportWriter(ui::ReportWriter* writer) { writer_ = writer; }

  // The handlers, callable from tests.
  void masterEditClick();
  void change2Click();
  void printClick();
  // The flag also decides the language an author's save writes.
  void flagClick() override;

  bool showbothMsgs() const { return showbothMsgs_; }
  bool oktochg() const { return opening_.oktochg; }
  const QString& oCallcode() const { return oCallcode_; }
  LinkBox* mesage() const { return mesage_; }
  LinkBox* oMesage() const { return oMesage_; }
  QLabel* uglink() const { return uglink_; }
  QPushButton* masterEdit() const { return masterEdit_; }
  QPushButton* cmdChange2() const { return change2_; }
  QPushButton* cmdCancel() const { return cancel_; }
  QPushButton* cmdPRINT() const { return print_; }

 protected:
  void onInit() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void layBoxes();
  void confirmSaved();
  ui::ReportWriter& writer();

  QString oCallcode_;
  bool editing_ = false;
  bool showbothMsgs_ = false;
  v6common::HelpOpening opening_;
  QWidget* boxes_ = nullptr;
  LinkBox* mesage_ = nullptr;
  LinkBox* oMesage_ = nullptr;
  QLabel* uglink_ = nullptr;
  QPushButton* masterEdit_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* change2_ = nullptr;
  QPushButton* cancel_ = nullptr;
  ui::ReportWriter* writer_ = nullptr;
  std::unique_ptr<ui::ReportWriter> qtWriter_;
};

// The factory the program's screen opener registers under "KR000S01".
ui::Form* makeKR000S01(ui::Context& ctx, QWidget* parent, const QVariantList& args);

// Texts kept with the memo editors' CR LF line breaks.
std::string storedText(const QString& shown);

}  // namespace kr000
