/*
 * Adapts the string grid to a Qt table. The constructor takes over the grid's OnChange so that any
 * burst of changes queues a single Refresh. Refresh resets the model to the grid's current row and
 * column counts and then emits Refreshed. rows_ and cols_ keep the view's sizes fixed until that
 * reset, while cell text and colours are read from the grid live.
 */
#include "ui/string_grid_model.h"

#include <QGuiApplication>
#include <QPalette>

namespace zar {

TStringGridModel::TStringGridModel(TStringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(grid.RowCount()), cols_(grid.ColCount()) {
  grid_.OnChange = [this] {
    // pending_ stays true until Refresh runs, so ten changes made before control returns to the
    // event loop queue one refresh, not ten.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &TStringGridModel::Refresh, Qt::QueuedConnection);
  };
}

// Clears the hook so that a later change to the grid does not call the lambda that captured this
// destroyed model.
TStringGridModel::~TStringGridModel() { grid_.OnChange = nullptr; }

int TStringGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TStringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Between a change and the refresh the view may still ask for cells the grid has
  // dropped; the grid answers those with the empty text.
  const int col = index.column();
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return QString::fromStdString(grid_.Cell(col, row));
    case Qt::BackgroundRole:
      // Heading cells (fixed columns or rows) get the palette's button brush; every other cell
      // gets no background of its own.
      if (col < grid_.FixedCols() || row < grid_.FixedRows()) return QGuiApplication::palette().button();
      return {};
    default:
      return {};
  }
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() < grid_.FixedCols() || index.row() < grid_.FixedRows()) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TStringGridModel::Refresh() {
  pending_ = false;
  beginResetModel();
  rows_ = grid_.RowCount();
  cols_ = grid_.ColCount();
  endResetModel();
  emit Refreshed();
}

}  // namespace zar
