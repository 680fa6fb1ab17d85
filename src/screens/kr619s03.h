// KR619S03, the add dialog: one new top-level division or sub-division of
// the current genus, written with its companion species row.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantList>

#include "screens/divisionboxes.h"
#include "ui/form.h"

namespace kr619 {

class KR619S03 : public ui::Form {
  Q_OBJECT
 public:
  // args: add mode ("TOP" or "SUB"), parent code, parent description.
  KR619S03(ui::Context& ctx, QWidget* parent, const QVariantList& args);

  static constexpr const char* kCaption = "KR619S03 - Adding a  Plant Category/Division";

  // The handlers, callable from tests.
  void descriptionLeft();
  void groupCodeLeft();
  void addClick();

  const QString& addcd() const { return addcd_; }
  double dadcd() const { return dadcd_; }
  bool added() const { return added_; }

  QLineEdit* modemsg() const { return modemsg_; }
  QLineEdit* genusBox() const { return genus_; }
  QLineEdit* dadBox() const { return dad_; }
  QLabel* dadLabel() const { return dadLabel_; }
  QLineEdit* divDesc() const { return boxes_.divDesc; }
  QLineEdit* abrdesc() const { return boxes_.abrdesc; }
  QLineEdit* species() const { return boxes_.species; }
  QPushButton* addButton() const { return add_; }

 protected:
  void onInit() override;

 private:
  void build();
  bool hasSEQ();

  QString addcd_;
  double dadcd_ = 0;
  QString dadText_;
  bool added_ = false;
  QLineEdit* modemsg_ = nullptr;
  QLineEdit* genus_ = nullptr;
  QLineEdit* dad_ = nullptr;
  QLabel* dadLabel_ = nullptr;
  DivisionBoxes boxes_;
  QPushButton* add_ = nullptr;
};

// The factory the program's screen opener registers under "KR619S03".
ui::Form* makeKR619S03(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr619
