#pragma once
// A grid of UTF-8 text cells with header (fixed) rows and columns and per-column widths
// and per-row heights, the shape of the file table. Only cells that hold text and sizes
// that differ from the default take memory, so a grid costs what its content costs,
// whatever its counts: a filled cell is 12 bytes besides its text (kept with its length
// in a shared store), not a tree node and a string of its own.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formats/hash_slots.h"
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
  std::string Cell(int32_t col, int32_t row) const;
  void SetCell(int32_t col, int32_t row, std::string text);
  std::vector<std::string> Column(int32_t col) const;
  // Empties every cell, fixed ones included; counts and sizes stay.
  void ClearCells();
  // Visits the cells that hold text, rows outer and columns inner, both ascending. Each
  // text is seen where the grid keeps it: the view holds until the grid next changes.
  void ForEachCell(const std::function<void(int32_t col, int32_t row, std::string_view text)>& visit) const;
  // The widths (heights) that differ from the default, by ascending column (row), so
  // that a view need not ask each of a million rows.
  const std::map<int32_t, int32_t>& NonDefaultColWidths() const { return widths_; }
  const std::map<int32_t, int32_t>& NonDefaultRowHeights() const { return heights_; }

  // Told after every change, so that a view can follow the model.
  std::function<void()> OnChange;

 private:
  // A filled cell: where its text lies in the store, as its length (a varint) and bytes.
  struct TCellText {
    uint32_t Row;
    uint32_t Col;
    uint32_t Where;  // block << kOffsetBits | offset in the block
    uint64_t Key() const { return (static_cast<uint64_t>(Row) << 32) | Col; }
  };
  static_assert(sizeof(TCellText) == 12);
  static constexpr uint32_t kOffsetBits = 16;
  // The filled cells in key order, in runs of at most kRunCells, each run under the
  // lowest key it may hold (the first one under 0). Appending row by row only ever touches
  // the last run; a cell set out of order moves at most one run's entries.
  using TRuns = std::map<uint64_t, std::vector<TCellText>>;
  static constexpr size_t kRunCells = 256;

  void Resize(int32_t cols, int32_t rows);
  // Row-major: the cells of one row lie together, in column order.
  static uint64_t Key(int32_t col, int32_t row) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(col);
  }
  void Changed() const {
    if (OnChange) OnChange();
  }
  std::string_view TextOf(const TCellText& cell) const { return TextIn(blocks_, cell.Where); }
  // The text stored at where; stored (when given) gets the bytes it takes with its length.
  static std::string_view TextIn(const std::vector<std::string>& blocks, uint32_t where, size_t* stored = nullptr);
  // Copies text into the store and points cell at it. A long text that the store holds
  // already is not copied again: many rows of a table name the same deep folder.
  void Store(std::string_view text, TCellText& cell);
  // Where the store holds text as a long text stored before, or THashSlots::kNone.
  uint32_t FindShared(std::string_view text, uint32_t hash) const;
  // The store's bytes that no cell points at any more; when they outweigh the live ones,
  // the live texts move into a fresh store, so that rewriting cells again and again
  // (a run fills two columns of every row) does not grow it without end.
  void Forget(const TCellText& cell);
  void CompactIfWasteful();
  void EraseCellsIf(const std::function<bool(const TCellText&)>& drop);
  // The run that holds (or would hold) key.
  TRuns::iterator RunOf(uint64_t key);
  TRuns::const_iterator RunOf(uint64_t key) const;

  int32_t cols_ = 0;
  int32_t rows_ = 0;
  int32_t fixedCols_ = 0;
  int32_t fixedRows_ = 0;
  std::map<int32_t, int32_t> widths_;    // only columns inside the grid with another width
  std::map<int32_t, int32_t> heights_;   // likewise for rows
  TRuns runs_{{0, {}}};  // only cells inside the grid that hold text
  // The text store: blocks filled one after the other; a text larger than a block gets
  // one of its own. Blocks are small for a small grid and grow with it, up to what a
  // cell's offset can reach.
  std::vector<std::string> blocks_;
  uint32_t fillBlock_ = 0;     // the block being filled
  uint32_t fillUsed_ = 0;      // its bytes in use
  uint32_t fillCapacity_ = 0;  // its size; 0 while there is none
  size_t liveBytes_ = 0;   // each cell's text counted, shared or not
  size_t wasteBytes_ = 0;
  // The long texts of the store, found by their hash: an open table of positions, so that
  // a copy of the grid points into its own store. Texts this long are never overwritten
  // in place, since another cell may show the same bytes.
  static constexpr size_t kSharedMin = 64;
  THashSlots shared_;
};

}  // namespace zar
