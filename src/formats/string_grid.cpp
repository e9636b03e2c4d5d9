#include "formats/string_grid.h"

#include <algorithm>

#include "platform/errors.h"

namespace zar {

TStringGrid::TStringGrid(int32_t cols, int32_t rows, int32_t fixedCols, int32_t fixedRows) {
  Resize(cols, rows);
  SetFixedCols(fixedCols);
  SetFixedRows(fixedRows);
}

void TStringGrid::Resize(int32_t cols, int32_t rows) {
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  std::vector<std::string> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  const int32_t keepCols = std::min(cols, cols_);
  const int32_t keepRows = std::min(rows, rows_);
  for (int32_t r = 0; r < keepRows; ++r)
    for (int32_t c = 0; c < keepCols; ++c)
      cells[static_cast<size_t>(r) * cols + c] = std::move(cells_[static_cast<size_t>(r) * cols_ + c]);
  cells_ = std::move(cells);
  widths_.resize(static_cast<size_t>(cols), kDefaultColWidth);
  heights_.resize(static_cast<size_t>(rows), kDefaultRowHeight);
  cols_ = cols;
  rows_ = rows;
  fixedCols_ = std::min(fixedCols_, cols_);
  fixedRows_ = std::min(fixedRows_, rows_);
}

void TStringGrid::SetColCount(int32_t count) {
  Resize(count, rows_);
  Changed();
}

void TStringGrid::SetRowCount(int32_t count) {
  Resize(cols_, count);
  Changed();
}

void TStringGrid::SetFixedCols(int32_t count) {
  if (count < 0 || count > cols_)
    throw EGridError("Fixed column count " + std::to_string(count) + " is outside 0.." + std::to_string(cols_));
  fixedCols_ = count;
  Changed();
}

void TStringGrid::SetFixedRows(int32_t count) {
  if (count < 0 || count > rows_)
    throw EGridError("Fixed row count " + std::to_string(count) + " is outside 0.." + std::to_string(rows_));
  fixedRows_ = count;
  Changed();
}

int32_t TStringGrid::ColWidth(int32_t col) const {
  if (col < 0 || col >= cols_) throw EListError(col);
  return widths_[static_cast<size_t>(col)];
}

int32_t TStringGrid::RowHeight(int32_t row) const {
  if (row < 0 || row >= rows_) throw EListError(row);
  return heights_[static_cast<size_t>(row)];
}

void TStringGrid::SetColWidth(int32_t col, int32_t width) {
  if (col < 0 || col >= cols_) throw EListError(col);
  widths_[static_cast<size_t>(col)] = width;
  Changed();
}

void TStringGrid::SetRowHeight(int32_t row, int32_t height) {
  if (row < 0 || row >= rows_) throw EListError(row);
  heights_[static_cast<size_t>(row)] = height;
  Changed();
}

const std::string& TStringGrid::Cell(int32_t col, int32_t row) const {
  static const std::string kEmpty;
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return kEmpty;
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

void TStringGrid::SetCell(int32_t col, int32_t row, std::string text) {
  if (col < 0 || col >= cols_) throw EListError(col);
  if (row < 0 || row >= rows_) throw EListError(row);
  cells_[static_cast<size_t>(row) * cols_ + col] = std::move(text);
  Changed();
}

std::vector<std::string> TStringGrid::Column(int32_t col) const {
  std::vector<std::string> out;
  if (col < 0 || col >= cols_) return out;
  out.reserve(static_cast<size_t>(rows_));
  for (int32_t r = 0; r < rows_; ++r) out.push_back(Cell(col, r));
  return out;
}

void TStringGrid::ClearCells() {
  for (std::string& cell : cells_) cell.clear();
  Changed();
}

}  // namespace zar
