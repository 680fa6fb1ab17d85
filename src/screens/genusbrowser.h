// The read-only genus browse that Go Near opens: the genus names in name
// order, opened at a given row; the row under the cursor when it closes (by
// Enter, a double-click, Escape or the close box) is the answer.
#pragma once

#include <QDialog>
#include <QTableWidget>
#include <vector>

#include "data/genuslist/genuslist.h"

namespace xbase { class DataSession; }

namespace kr619 {

class GenusBrowser : public QDialog {
  Q_OBJECT
 public:
  GenusBrowser(xbase::DataSession& data, uint32_t startRecno, QWidget* parent);

  static constexpr const char* kTitle = "Go Near - choose a genus";
  static constexpr const char* kHint = "Go to a genus and press Enter, or double-click it";

  // The record under the cursor; RECCOUNT()+1 when the cursor is past the end.
  uint32_t currentRecno() const;
  QTableWidget* grid() const { return grid_; }

 private:
  QTableWidget* grid_;
  std::vector<data::BrowseRow> rows_;
  uint32_t endRecno_;
};

}  // namespace kr619
