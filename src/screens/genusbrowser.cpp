#include "screens/genusbrowser.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/accessible.h"
#include "ui/controls.h"

namespace kr619 {

GenusBrowser::GenusBrowser(xbase::DataSession& data, uint32_t startRecno, QWidget* parent) : QDialog(parent) {
  setObjectName("Gendata");
  setWindowTitle(kTitle);
  setModal(true);
  data::GenusBrowse browse = data::genusBrowse(data);
  rows_ = std::move(browse.rows);
  endRecno_ = browse.endRecno;
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(kHint, this);
  hint->setObjectName("lblHint");
  hint->setWordWrap(true);
  layout->addWidget(hint);
  grid_ = new QTableWidget(static_cast<int>(rows_.size()), 1, this);
  grid_->setObjectName("grdGenus");
  ui::describe(grid_, "Genera", kHint);
  grid_->setHorizontalHeaderLabels({"Genus"});
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->hide();  // row numbers mean nothing here
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setTabKeyNavigation(false);
  int current = -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    grid_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(QString::fromStdString(rows_[i].genus)));
    if (rows_[i].recno == startRecno) current = static_cast<int>(i);
  }
  if (current >= 0) grid_->setCurrentCell(current, 0);
  else grid_->setCurrentItem(nullptr);
  // Enter and a double-click take the row under the cursor, as closing does.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  connect(ui::ControlEvents::of(grid_), &ui::ControlEvents::enterPressed, this, &QDialog::accept);
  layout->addWidget(grid_);
  grid_->setFocus();
  resize(360, 460);
}

uint32_t GenusBrowser::currentRecno() const {
  int r = grid_->currentRow();
  if (r < 0 || r >= static_cast<int>(rows_.size())) return endRecno_;
  return rows_[static_cast<size_t>(r)].recno;
}

}  // namespace kr619
