// KR100S17, the reference source list: the books, magazines and other
// sources of `artsourc`, ordered by title, number or author; a double-click
// closes the list with the table on the chosen source.
#pragma once

#include <QListWidget>
#include <QPushButton>
#include <QVariantList>
#include <vector>

#include "data/references/artsourc.h"
#include "ui/form.h"

namespace kr100 {

class KR100S17 : public ui::Form {
  Q_OBJECT
 public:
  KR100S17(ui::Context& ctx, QWidget* parent);

  static constexpr const char* kCaption = "KR100S17 - Reference Sources";

  // The handlers, callable from tests.
  void order(char sortx);
  void doubleClick();

  char sortx() const { return sortx_; }
  const std::vector<data::SourceRow>& bm() const { return bm_; }
  bool chosen() const { return chosen_; }
  QListWidget* list() const { return list_; }
  QPushButton* orderButton(char sortx) const;

 protected:
  void onInit() override;
  // The fonts of the user are in by the first show: the order in force is
  // emphasised again on them, before the window is laid out.
  void setVisible(bool visible) override;

 private:
  void build();
  void emphasise();

  char sortx_ = 'T';
  bool chosen_ = false;
  bool enlargeTried_ = false;
  double fontStep_ = 0;  // points the screen's enlargement added
  bool shown_ = false;
  std::vector<data::SourceRow> bm_;
  QListWidget* list_ = nullptr;
  QPushButton* book_ = nullptr;
  QPushButton* author_ = nullptr;
  QPushButton* title_ = nullptr;
};

ui::Form* makeKR100S17(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr100
