// A read-only table view in a window of its own: the model over the table,
// a Close button, and a layout (size, place, column order and widths) that
// can be read back and put back, so that the window reopens as the user
// left it.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QRect>
#include <QTableView>
#include <string>
#include <utility>
#include <vector>

#include "ui/tablemodel.h"

namespace ui {

struct ViewLayout {
  QRect geometry;                                    // position and size of the window
  std::vector<std::pair<std::string, int>> columns;  // field and width, in the order shown
};

class TableViewer : public QDialog {
  Q_OBJECT
 public:
  // `name` is the name its layout is kept under (also its object name);
  // `gridName` the accessible name of the grid.
  TableViewer(xbase::WorkArea& area, const std::vector<std::string>& fields, const QString& name,
              const QString& title, const QString& gridName, QWidget* parent = nullptr);

  QTableView* grid() const { return grid_; }
  TableModel* model() const { return model_; }
  QPushButton* closeButton() const { return close_; }

  ViewLayout layout() const;
  // Columns not named keep their place after the named ones; unknown fields
  // and widths below 10 are ignored.
  void applyLayout(const ViewLayout& l);

 private:
  QTableView* grid_;
  TableModel* model_;
  QPushButton* close_;
};

}  // namespace ui
