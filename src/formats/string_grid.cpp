#include "formats/string_grid.h"

#include <algorithm>

#include "platform/errors.h"

namespace zar {

namespace {

// Stores value unless it is the default, which is what an absent entry means.
void SetSparse(std::map<int32_t, int32_t>& sizes, int32_t index, int32_t value, int32_t fallback) {
  if (value == fallback) {
    sizes.erase(index);
  } else {
    sizes[index] = value;
  }
}

int32_t ColOf(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }
int32_t RowOf(uint64_t key) { return static_cast<int32_t>(key >> 32); }

int32_t GetSparse(const std::map<int32_t, int32_t>& sizes, int32_t index, int32_t fallback) {
  const auto it = sizes.find(index);
  return it == sizes.end() ? fallback : it->second;
}

}  // namespace

TStringGrid::TStringGrid(int32_t cols, int32_t rows, int32_t fixedCols, int32_t fixedRows) {
  Resize(cols, rows);
  SetFixedCols(fixedCols);
  SetFixedRows(fixedRows);
}

void TStringGrid::Resize(int32_t cols, int32_t rows) {
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  // What lies beyond the new counts is dropped, so that growing again brings back empty
  // cells of default size.
  cells_.erase(cells_.lower_bound(Key(0, rows)), cells_.end());
  if (cols < cols_) std::erase_if(cells_, [cols](const auto& cell) { return ColOf(cell.first) >= cols; });
  widths_.erase(widths_.lower_bound(cols), widths_.end());
  heights_.erase(heights_.lower_bound(rows), heights_.end());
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
  return GetSparse(widths_, col, kDefaultColWidth);
}

int32_t TStringGrid::RowHeight(int32_t row) const {
  if (row < 0 || row >= rows_) throw EListError(row);
  return GetSparse(heights_, row, kDefaultRowHeight);
}

void TStringGrid::SetColWidth(int32_t col, int32_t width) {
  if (col < 0 || col >= cols_) throw EListError(col);
  SetSparse(widths_, col, width, kDefaultColWidth);
  Changed();
}

void TStringGrid::SetRowHeight(int32_t row, int32_t height) {
  if (row < 0 || row >= rows_) throw EListError(row);
  SetSparse(heights_, row, height, kDefaultRowHeight);
  Changed();
}

const std::string& TStringGrid::Cell(int32_t col, int32_t row) const {
  static const std::string kEmpty;
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return kEmpty;
  const auto it = cells_.find(Key(col, row));
  return it == cells_.end() ? kEmpty : it->second;
}

void TStringGrid::SetCell(int32_t col, int32_t row, std::string text) {
  if (col < 0 || col >= cols_) throw EListError(col);
  if (row < 0 || row >= rows_) throw EListError(row);
  if (text.empty()) {
    cells_.erase(Key(col, row));
  } else {
    cells_.insert_or_assign(Key(col, row), std::move(text));
  }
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
  cells_.clear();
  Changed();
}

void TStringGrid::ForEachCell(const std::function<void(int32_t col, int32_t row, const std::string& text)>& visit) const {
  for (const auto& [key, text] : cells_)
    visit(ColOf(key), RowOf(key), text);
}

}  // namespace zar
