// KR000S03, the system warning window: a Yes/No question whose text is the
// stored help text of the session's `callcode`, in either language, with
// the edition's product name. The answer is the session's `goon`: true
// after Yes, false after No or an author's Change; the close box leaves it
// as the caller set it.
#pragma once

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/v6common/help/helpmessages.h"
#include "ui/form.h"

namespace kr000 {

class KR000S03 : public ui::Form {
  Q_OBJECT
 public:
  KR000S03(ui::Context& ctx, QWidget* parent = nullptr);

  static constexpr const char* kCaption = "System Warning  -  KR000S03";

  // The handlers, callable from tests.
  void yesClick();
  void noClick();
  void masterEditClick();
  // A click on the flag or the other language option.
  void flagClick() override;

  bool textAltlang() const { return altlang_; }
  QPlainTextEdit* mesage() const { return mesage_; }
  QRadioButton* elanguage() const { return english_; }
  QRadioButton* olanguage() const { return other_; }
  QPushButton* masterEdit() const { return masterEdit_; }
  QPushButton* continu() const { return yes_; }

 protected:
  void onInit() override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  void showLanguage();
  // Grows the window until the whole text shows.
  void fitText();

  bool altlang_ = false;
  bool editing_ = false;  // an author with changes allowed
  QString emesage_, omesage_;
  v6common::HelpOpening opening_;
  QPlainTextEdit* mesage_ = nullptr;
  QGroupBox* languages_ = nullptr;
  QRadioButton* english_ = nullptr;
  QRadioButton* other_ = nullptr;
  QPushButton* yes_ = nullptr;
  QPushButton* masterEdit_ = nullptr;
};

ui::Form* makeKR000S03(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr000
