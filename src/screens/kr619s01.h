// KR619S01, the genus list: the program's first and only modeless screen.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "data/genuslist/genuslist.h"
#include "ui/form.h"

namespace kr619 {

class KR619S01 : public ui::Form {
  Q_OBJECT
 public:
  explicit KR619S01(ui::Context& ctx, QWidget* parent = nullptr);

  static constexpr const char* kCaption = "KR619S01 - Plant Divisions, Categories and Groups";

  // The screen's methods and handlers, callable from tests.
  void fillgens();
  void searchChanged(const QString& text, int cursor);
  void text2Click();
  void goNear();
  void genusDoubleClick();
  // The row the genus browse leaves the cursor on; set by viewer().
  virtual uint32_t viewer(uint32_t startRecno);

  QListWidget* genusList() const { return gensindx_; }
  QLineEdit* searchBox() const { return abrName_; }
  QLineEdit* text2() const { return text2_; }
  const std::vector<data::GenusRow>& gens() const { return gens_; }

 protected:
  void onLoad() override;
  void onInit() override;
  void onDestroy() override;

 private:
  void build();
  void primeTutorial();
  void addGenus(uint32_t recno);
  int selectedRow() const;  // 1-based; 0 when none

  QListWidget* gensindx_ = nullptr;
  QLineEdit* abrName_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QPushButton* goNear_ = nullptr;
  std::vector<data::GenusRow> gens_;
  uint32_t serchrecno_ = 1;
  bool editing_ = false;
};

}  // namespace kr619
