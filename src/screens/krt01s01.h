// KRT01S01, the tutorial window: the current step of the primed tutorial
// in the user's language, opened by a screen's Tutorial button with the
// screen's name. It follows the user from screen to screen and keeps the
// done flags; for an author it is also the editor of the steps. Modal and
// always on top, it keeps out of the screens' common lifecycle (no
// register, no remembered place, no rescaling, no flag): it stands where
// the step shown places it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariantList>

#include "data/tutorial/steps.h"
#include "ui/context.h"

namespace kr000 {

class KRT01S01 : public QDialog {
  Q_OBJECT
 public:
  KRT01S01(ui::Context& ctx, const QString& callformcd, QWidget* parent = nullptr);

  static constexpr const char* kCaption = "KRT01S01 - Hortiva VantorTutorials";

  // Opening with the calling screen's name; returns false when an error
  // ended it.
  bool start();

  // The handlers, callable from tests.
  void quitClick();
  void nextClick();
  void prevClick();
  void doneThisClick();
  void addClick();
  void changeClick();
  void insClick();
  void delClick();
  void languageChosen(bool second);

  uint32_t orecno() const { return orecno_; }
  bool echgs() const { return echgs_; }
  QLineEdit* stepnoBox() const { return stepno_; }
  QLineEdit* formcdBox() const { return formcd_; }
  QLineEdit* nextScreenBox() const { return nxtformcd_; }
  QPlainTextEdit* textBox() const { return text_; }
  QListWidget* doneList() const { return dun_; }
  QCheckBox* doneThisBox() const { return donethis_; }
  QCheckBox* clickdoneBox() const { return clickdone_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* upButton() const { return change_; }
  QPushButton* nextButton() const { return next_; }
  QRadioButton* otherOption() const { return other_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;  // Escape: as Close

 private:
  void build();
  bool run(const QString& routine, const std::function<void()>& handler);
  xbase::WorkArea& table();
  bool author() const;
  double tutorno() const;
  void loadStep(uint32_t recno);
  void showText();
  void prepareNewStep(double stepno);
  // Moves the window to `at`, kept within the desktop it lands on.
  void moveOnScreen(QPoint at);
  // The unsaved-changes question; true to go on.
  bool goOn();
  data::StepEdit edit() const;
  void tell(const data::Refusal& r);
  void closeWindow();
  // Close's own steps: the auto-done flag, then the window goes.
  void closeSteps();

  ui::Context& ctx_;
  QString callformcd_;
  uint32_t orecno_ = 0;
  QString etut_, otut_;
  bool clickivedone_ = false;
  bool echgs_ = false;
  bool loading_ = false;
  bool closing_ = false;
  QLineEdit* tutname_ = nullptr;
  QLineEdit* stepno_ = nullptr;
  QLineEdit* formcd_ = nullptr;
  QLineEdit* nxtformcd_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QListWidget* dun_ = nullptr;
  QCheckBox* donethis_ = nullptr;
  QCheckBox* clickdone_ = nullptr;
  QRadioButton* english_ = nullptr;
  QRadioButton* other_ = nullptr;
  QPushButton* quit_ = nullptr;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* ins_ = nullptr;
  QPushButton* del_ = nullptr;
};

}  // namespace kr000

namespace kr000 {
// The factory the program's screen opener registers under "KRT01S01": the
// window, started with args[0] as the calling screen's name; null when its
// start failed.
QDialog* makeKRT01S01(ui::Context& ctx, QWidget* parent, const QVariantList& args);
}  // namespace kr000
