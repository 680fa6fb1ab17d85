// KR100S68, the user guide options: whether the user guide links open the
// on-line guide or the copy on this computer (kept per user), and where
// that copy is (kept for the installation).
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariantList>

#include "ui/form.h"

namespace kr100 {

class KR100S68 : public ui::Form {
  Q_OBJECT
 public:
  KR100S68(ui::Context& ctx, QWidget* parent, const QVariantList& args = {});

  static constexpr const char* kCaption = "KR100S68 - User Guide Options";

  // The handlers, callable from tests.
  void changeClick();     // Save this setting
  void getFolderClick();  // Get a folder
  void changeLUGClick();  // Save this Location
  void remoteGuideClick();
  void localGuideClick();
  void helpClick();

  QRadioButton* onlineOption() const { return online_; }
  QRadioButton* localOption() const { return local_; }
  QLineEdit* ugPath() const { return ugpath_; }
  QPushButton* saveLocationButton() const { return changeLUG_; }

 protected:
  void onInit() override;

 private:
  void build();

  QGroupBox* og1_ = nullptr;
  QRadioButton* online_ = nullptr;
  QRadioButton* local_ = nullptr;
  QLineEdit* ugpath_ = nullptr;
  QPushButton* changeLUG_ = nullptr;
};

// The factory the program's screen opener registers under "KR100S68".
ui::Form* makeKR100S68(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr100
