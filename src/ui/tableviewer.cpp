#include "ui/tableviewer.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

#include "xbase/strings.h"

namespace ui {

TableViewer::TableViewer(xbase::WorkArea& area, const std::vector<std::string>& fields, const QString& name,
                         const QString& title, const QString& gridName, QWidget* parent)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(title);
  setModal(true);
  model_ = new TableModel(area, fields, this);
  grid_ = new QTableView(this);
  grid_->setObjectName("grdView");
  grid_->setAccessibleName(gridName);
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setTabKeyNavigation(false);  // Tab leaves the grid for the Close button
  grid_->horizontalHeader()->setSectionsMovable(true);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->resizeColumnsToContents();  // over the rows fetched so far
  if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));

  close_ = new QPushButton("Close", this);
  close_->setObjectName("cmdClose");
  close_->setAccessibleName("Close");
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* box = new QVBoxLayout(this);
  box->addWidget(grid_);
  box->addLayout(buttons);
  setTabOrder(grid_, close_);
  resize(720, 460);
}

ViewLayout TableViewer::layout() const {
  ViewLayout l;
  l.geometry = geometry();
  const QHeaderView* h = grid_->horizontalHeader();
  for (int v = 0; v < h->count(); ++v) {
    int logical = h->logicalIndex(v);
    l.columns.emplace_back(model_->field(logical), h->sectionSize(logical));
  }
  return l;
}

void TableViewer::applyLayout(const ViewLayout& l) {
  if (l.geometry.isValid()) {
    QRect g = l.geometry;
    // Kept on a screen of this desktop, whatever it was when stored.
    if (const QScreen* s = QGuiApplication::screenAt(g.center()) ? QGuiApplication::screenAt(g.center())
                                                                 : QGuiApplication::primaryScreen()) {
      QRect avail = s->availableGeometry();
      g.setWidth(std::min(g.width(), avail.width()));
      g.setHeight(std::min(g.height(), avail.height()));
      if (!avail.intersects(g)) g.moveTopLeft(avail.topLeft());
    }
    setGeometry(g);
  }
  QHeaderView* h = grid_->horizontalHeader();
  int place = 0;
  for (const auto& [field, width] : l.columns) {
    for (int c = 0; c < model_->columnCount(); ++c) {
      if (!xbase::iequals(model_->field(c), field)) continue;
      h->moveSection(h->visualIndex(c), place++);
      if (width >= 10) h->resizeSection(c, width);
      break;
    }
  }
}

}  // namespace ui
