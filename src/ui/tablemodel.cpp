#include "ui/tablemodel.h"

#include "xbase/table.h"
#include "xbase/workarea.h"

namespace ui {

TableModel::TableModel(xbase::WorkArea& area, const std::vector<std::string>& fields, QObject* parent)
    : QAbstractTableModel(parent), table_(area.table()), index_(area.index()), fields_(fields) {
  if (index_ && !area.order().empty()) tag_ = index_->findTag(area.order());
  for (const std::string& f : fields_) columns_.push_back(area.fieldIndex(f));
  count_ = table_.recordCount();
  fetchMore({});
}

uint32_t TableModel::nextRecord() {
  std::string rec;
  for (;;) {
    uint32_t recno = 0;
    if (tag_ >= 0) {
      if (!started_) pos_ = index_->first(tag_);
      else if (pos_.valid) index_->moveNext(tag_, pos_);
      started_ = true;
      if (!pos_.valid) return 0;
      recno = pos_.recno;
    } else {
      if (natural_ >= count_) return 0;
      recno = ++natural_;
    }
    table_.readRecord(recno, rec);
    if (!xbase::Table::isDeleted(rec)) return recno;
  }
}

int TableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(recnos_.size());
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

const std::string& TableModel::record(int row) const {
  if (row != cachedRow_) {
    table_.readRecord(recnos_.at(static_cast<size_t>(row)), cached_);
    cachedRow_ = row;
  }
  return cached_;
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const xbase::Value v = table_.getValue(record(index.row()), columns_.at(static_cast<size_t>(index.column())));
  switch (v.type()) {
    case xbase::Value::Type::Number: return v.num();
    case xbase::Value::Type::Logical: return v.boolean() ? QStringLiteral("T") : QStringLiteral("F");
    case xbase::Value::Type::Null: return {};
    default: return QString::fromStdString(v.str()).trimmed();
  }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  QString name = QString::fromStdString(fields_.at(static_cast<size_t>(section))).toLower();
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool TableModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void TableModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || atEnd_) return;
  std::vector<uint32_t> more;
  while (more.size() < kFetchRows) {
    uint32_t r = nextRecord();
    if (!r) {
      atEnd_ = true;
      break;
    }
    more.push_back(r);
  }
  if (more.empty()) return;
  const int first = static_cast<int>(recnos_.size());
  beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
  recnos_.insert(recnos_.end(), more.begin(), more.end());
  endInsertRows();
}

void TableModel::fetchAll() {
  while (!atEnd_) fetchMore({});
}

}  // namespace ui
