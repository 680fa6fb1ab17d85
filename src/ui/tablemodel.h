// A read-only Qt model over an open table: one row per live record in the
// work area's order at the time the model is made, one column per named
// field. Values are read from the table when the view asks for them; only
// the record numbers are kept, fetched as the view scrolls.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <string>
#include <vector>

#include "xbase/cdx.h"

namespace xbase {
class Table;
class WorkArea;
}  // namespace xbase

namespace ui {

class TableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `fields` are field names of the table; each column's caption is the
  // field name with a capital first letter, as a table browse shows it.
  TableModel(xbase::WorkArea& area, const std::vector<std::string>& fields, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // The field shown in a column, and the record a row shows.
  const std::string& field(int column) const { return fields_.at(static_cast<size_t>(column)); }
  uint32_t recnoAt(int row) const { return recnos_.at(static_cast<size_t>(row)); }
  // Reads every remaining record number (for tests and small tables).
  void fetchAll();

  static constexpr int kFetchRows = 256;

 private:
  // The next live record in the order; 0 at the end.
  uint32_t nextRecord();
  const std::string& record(int row) const;

  xbase::Table& table_;
  xbase::StructuralIndex* index_;
  int tag_ = -1;
  std::vector<std::string> fields_;
  std::vector<int> columns_;
  std::vector<uint32_t> recnos_;
  xbase::IndexPosition pos_;
  uint32_t natural_ = 0;
  uint32_t count_ = 0;
  bool started_ = false;
  bool atEnd_ = false;
  mutable int cachedRow_ = -1;
  mutable std::string cached_;
};

}  // namespace ui
