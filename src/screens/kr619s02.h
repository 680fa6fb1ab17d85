// KR619S02, the divisions screen: the hierarchy of one genus as an indented
// list, with nudging, adding, editing and the hierarchy report.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVariantList>
#include <memory>
#include <vector>

#include "data/divisionlist/divisionlist.h"
#include "data/divisionlist/nudge.h"
#include "ui/form.h"
#include "ui/reportwriter.h"

namespace kr619 {

class KR619S02 : public ui::Form {
  Q_OBJECT
 public:
  explicit KR619S02(ui::Context& ctx, QWidget* parent = nullptr);
  ~KR619S02() override;

  static constexpr const char* kCaption = "KR619S02 - Working with Divisions of a Genus";

  // The report writer the print buttons use; the Qt writer unless a test
  // puts another in (the screen does not own it).
  void setReportWriter(ui::ReportWriter* writer) { writer_ = writer; }

  // The screen's methods and handlers, callable from tests.
  void filldivs();
  void nudge(data::NudgeDirection dir);
  void divsDoubleClick();
  void adddivClick();
  void addsubClick();
  void printClick(int printx);  // Preview (1) and Print (2): set printx, run DoPrint
  void doPrintClick();

  QListWidget* divsList() const { return divsindx_; }
  QLineEdit* genusBox() const { return genus_; }
  int printx() const { return printx_; }
  const std::vector<data::DivRow>& divs() const { return divs_; }
  int selectedRow() const;  // 1-based; 0 when none

 protected:
  void onInit() override;

 private:
  void build();
  // filldivs with row `selected` (1-based; 0 none) selected before it.
  void rebuild(int selected);
  ui::ReportWriter& writer();
  double genuscd();

  QListWidget* divsindx_ = nullptr;
  QLineEdit* genus_ = nullptr;
  QPushButton* shufleup_ = nullptr;
  QPushButton* shufledown_ = nullptr;
  QPushButton* adddiv_ = nullptr;
  QPushButton* addsub_ = nullptr;
  QPushButton* prtPreview_ = nullptr;
  QPushButton* prtPrint_ = nullptr;
  QPushButton* doPrint_ = nullptr;
  std::vector<data::DivRow> divs_;
  int printx_ = 1;
  ui::ReportWriter* writer_ = nullptr;
  std::unique_ptr<ui::ReportWriter> qtWriter_;
};

// The factory the program's opener registers under "KR619S02".
ui::Form* makeKR619S02(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr619
