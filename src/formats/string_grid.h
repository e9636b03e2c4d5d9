#pragma once
// A grid of UTF-8 text cells with header (fixed) rows and columns and per-column widths
// and per-row heights, the shape of the file table. Only cells that hold text and sizes
// that differ from the default take memory, so a grid costs what its content costs,
// whatever its counts.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace zar {

// The grid refusing a value (fixed counts outside their range, absurd sizes).
class EGridError : public Exception {
 public:
  using Exception::Exception;
};

class TStringGrid {
 public:
  static constexpr int32_t kDefaultColWidth = 64;
  static constexpr int32_t kDefaultRowHeight = 20;

  // The empty grid a form starts with: 5 × 5 cells, one fixed row and column.
  TStringGrid() : TStringGrid(5, 5, 1, 1) {}
  TStringGrid(int32_t cols, int32_t rows, int32_t fixedCols, int32_t fixedRows);

  int32_t ColCount() const { return cols_; }
  int32_t RowCount() const { return rows_; }
  // Zero or negative leaves no columns (rows). Growing adds empty cells of default size,
  // shrinking drops the cells beyond; fixed counts shrink with the count.
  void SetColCount(int32_t count);
  void SetRowCount(int32_t count);

  int32_t FixedCols() const { return fixedCols_; }
  int32_t FixedRows() const { return fixedRows_; }
  // EGridError outside 0 .. ColCount (RowCount).
  void SetFixedCols(int32_t count);
  void SetFixedRows(int32_t count);

  // EListError for an index outside the grid.
  int32_t ColWidth(int32_t col) const;
  int32_t RowHeight(int32_t row) const;
  void SetColWidth(int32_t col, int32_t width);
  void SetRowHeight(int32_t row, int32_t height);

  // Cells outside the grid do not exist: reading one gives the empty text, setting one
  // raises EListError.
  const std::string& Cell(int32_t col, int32_t row) const;
  void SetCell(int32_t col, int32_t row, std::string text);
  std::vector<std::string> Column(int32_t col) const;
  // Empties every cell, fixed ones included; counts and sizes stay.
  void ClearCells();
  // Visits the cells that hold text, rows outer and columns inner, both ascending.
  void ForEachCell(const std::function<void(int32_t col, int32_t row, const std::string& text)>& visit) const;
  // The widths (heights) that differ from the default, by ascending column (row), so
  // that a view need not ask each of a million rows.
  const std::map<int32_t, int32_t>& NonDefaultColWidths() const { return widths_; }
  const std::map<int32_t, int32_t>& NonDefaultRowHeights() const { return heights_; }

  // Told after every change, so that a view can follow the model.
  std::function<void()> OnChange;

 private:
  void Resize(int32_t cols, int32_t rows);
  // Row-major: the cells of one row lie together, in column order.
  static uint64_t Key(int32_t col, int32_t row) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(col);
  }
  void Changed() const {
    if (OnChange) OnChange();
  }

  int32_t cols_ = 0;
  int32_t rows_ = 0;
  int32_t fixedCols_ = 0;
  int32_t fixedRows_ = 0;
  std::map<int32_t, int32_t> widths_;    // only columns inside the grid with another width
  std::map<int32_t, int32_t> heights_;   // likewise for rows
  std::map<uint64_t, std::string> cells_;  // only cells inside the grid that hold text
};

}  // namespace zar
