#pragma once
// A Qt table model over the string grid, so that a QTableView shows the file table.
// Fixed rows and columns are ordinary cells drawn in the button colour, as a string grid
// draws its headings. Changes to the grid reach the view once control returns to the
// event loop, however many cells changed in between.

#include <QAbstractTableModel>

#include "formats/string_grid.h"

namespace zar {

class TStringGridModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Follows grid through its OnChange, which it takes over; the grid must outlive it.
  explicit TStringGridModel(TStringGrid& grid, QObject* parent = nullptr);
  ~TStringGridModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const TStringGrid& Grid() const { return grid_; }

 signals:
  // The model has caught up with the grid; a view may apply the column widths and row
  // heights now.
  void Refreshed();

 private:
  void Refresh();

  TStringGrid& grid_;
  int rows_ = 0;
  int cols_ = 0;
  bool pending_ = false;
};

}  // namespace zar
