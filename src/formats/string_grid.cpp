/*
 * Keeps a sparse string grid. Non-empty cells are TCellText entries sorted by key in runs, held in
 * a map from each run's first key, and a run at key 0 is always present. Each text is stored as a
 * varint length followed by its bytes in blocks_, and Where packs the block index above
 * kOffsetBits with the offset below. Texts of at least kSharedMin bytes are found through shared_
 * and stored once. Forget and Store move bytes between liveBytes_ and wasteBytes_, and
 * CompactIfWasteful rebuilds the store when waste outweighs live text. Widths and heights are maps
 * holding only values that differ from the defaults.
 */
#include "formats/string_grid.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

#include "formats/varint.h"
#include "platform/errors.h"

namespace zar {

namespace {

// Stores value unless it is the default, which is what an absent entry means.
void SetSparse(std::map<int32_t, int32_t>& sizes, int32_t index, int32_t value, int32_t fallback) {
  // Storing the default erases the entry, so the maps hold only non-default sizes and GetSparse
  // gives the fallback for anything absent.
  if (value == fallback) {
    sizes.erase(index);
  } else {
    sizes[index] = value;
  }
}

// Fill blocks double from here up to kLargestBlock: 1,024, then 2,048, and so on up to 65,536
// bytes.
constexpr uint32_t kFirstBlock = 1024;
// Every offset inside a block of small texts fits a cell's offset bits.
constexpr uint32_t kLargestBlock = 64 << 10;

// The first cell of a run at key or after it.
template <typename TCells>
auto FirstFrom(TCells& cells, uint64_t key) {
  // Cells in a run are sorted by key, so this gives either the cell with that key or the place
  // where it would be inserted.
  return std::lower_bound(cells.begin(), cells.end(), key,
                          [](const auto& cell, uint64_t k) { return cell.Key() < k; });
}

int32_t GetSparse(const std::map<int32_t, int32_t>& sizes, int32_t index, int32_t fallback) {
  const auto it = sizes.find(index);
  return it == sizes.end() ? fallback : it->second;
}

}  // namespace

// Resize comes first because SetFixedCols and SetFixedRows check against the new cols_ and rows_.
TStringGrid::TStringGrid(int32_t cols, int32_t rows, int32_t fixedCols, int32_t fixedRows) {
  Resize(cols, rows);
  SetFixedCols(fixedCols);
  SetFixedRows(fixedRows);
}

void TStringGrid::Resize(int32_t cols, int32_t rows) {
  // Negative counts become 0.
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  // What lies beyond the new counts is dropped, so that growing again brings back empty
  // cells of default size.
  const uint64_t beyond = Key(0, rows);
  const uint32_t lastCol = static_cast<uint32_t>(cols);
  // Fewer columns can leave cells beyond the end in any row, so every run is scanned. With columns
  // kept or grown, only cells from key beyond onward are dropped.
  if (cols < cols_) {
    EraseCellsIf([beyond, lastCol](const TCellText& cell) { return cell.Key() >= beyond || cell.Col >= lastCol; });
  } else {
    // Only the runs from the one holding the first row beyond are looked at.
    for (auto run = RunOf(beyond); run != runs_.end(); ++run) {
      std::vector<TCellText>& cells = run->second;
      const auto first = FirstFrom(cells, beyond);
      for (auto it = first; it != cells.end(); ++it) Forget(*it);
      cells.erase(first, cells.end());
    }
    // Empty runs are removed except the run at key 0, which RunOf relies on.
    std::erase_if(runs_, [](const auto& run) { return run.first != 0 && run.second.empty(); });
    CompactIfWasteful();
  }
  widths_.erase(widths_.lower_bound(cols), widths_.end());
  heights_.erase(heights_.lower_bound(rows), heights_.end());
  cols_ = cols;
  rows_ = rows;
  // Fixed counts shrink with the grid instead of throwing.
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
  // Fixed counts may range up to cols_ itself, so every column may be fixed.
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

// upper_bound finds the first run starting after key, and prev gives the run whose first key is at
// or below it. The run at key 0 makes that always exist.
TStringGrid::TRuns::iterator TStringGrid::RunOf(uint64_t key) { return std::prev(runs_.upper_bound(key)); }

TStringGrid::TRuns::const_iterator TStringGrid::RunOf(uint64_t key) const { return std::prev(runs_.upper_bound(key)); }

std::string TStringGrid::Cell(int32_t col, int32_t row) const {
  // Reading outside the grid gives empty text, while SetCell throws for the same coordinates.
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return {};
  const uint64_t key = Key(col, row);
  const std::vector<TCellText>& cells = RunOf(key)->second;
  const auto it = FirstFrom(cells, key);
  if (it == cells.end() || it->Key() != key) return {};
  return std::string(TextOf(*it));
}

void TStringGrid::SetCell(int32_t col, int32_t row, std::string text) {
  if (col < 0 || col >= cols_) throw EListError(col);
  if (row < 0 || row >= rows_) throw EListError(row);
  const uint64_t key = Key(col, row);
  auto run = RunOf(key);
  std::vector<TCellText>& cells = run->second;
  const auto it = FirstFrom(cells, key);
  const bool found = it != cells.end() && it->Key() == key;
  // Empty text means no cell, so setting "" removes the entry and counts its bytes as waste.
  if (text.empty()) {
    if (found) {
      Forget(*it);
      cells.erase(it);
      if (cells.empty() && run->first != 0) runs_.erase(run);
      CompactIfWasteful();
    }
  } else if (found && text.size() <= TextOf(*it).size() && TextOf(*it).size() < kSharedMin) {
    // A text no longer than the one it replaces takes its place in the store (its length
    // takes no more bytes either).
    size_t before = 0;
    // Overwritten in place at the same offset. For an old "hello" (6 bytes with its length)
    // replaced by "hi" (3 bytes), live text drops by 3 and waste grows by 3. Texts of kSharedMin
    // bytes or more are excluded, since other cells may point at the same bytes.
    TextIn(blocks_, it->Where, &before);
    char* at = blocks_[it->Where >> kOffsetBits].data() + (it->Where & ((1u << kOffsetBits) - 1));
    const size_t lengthBytes = PutVarint(at, text.size());
    std::memcpy(at + lengthBytes, text.data(), text.size());
    const size_t after = lengthBytes + text.size();
    liveBytes_ -= before - after;
    wasteBytes_ += before - after;
  } else if (found) {
    // The old bytes become waste, and the copy receives the new place, which may be an existing
    // shared text, before it is written back.
    TCellText moved = *it;
    Forget(moved);
    Store(text, moved);
    *it = moved;
    CompactIfWasteful();
  } else {
    TCellText cell{static_cast<uint32_t>(row), static_cast<uint32_t>(col), 0};
    Store(text, cell);
    const size_t at = static_cast<size_t>(it - cells.begin());
    // Below kRunCells the cell is inserted in place. A full run is either left as it is or split.
    if (cells.size() < kRunCells) {
      cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at), cell);
    } else if (at == cells.size()) {
      // Filled in key order: the full run stays as it is and a new one begins.
      runs_.emplace_hint(std::next(run), key, std::vector<TCellText>{cell});
    } else {
      // Out of order into a full run: its upper half becomes a run of its own.
      const size_t half = cells.size() / 2;
      // For a full run of 8 cells, half is 4 and upper takes cells 4 to 7. A cell going to place 6
      // lands at index 2 of upper.
      std::vector<TCellText> upper(cells.begin() + static_cast<std::ptrdiff_t>(half), cells.end());
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(half), cells.end());
      cells.shrink_to_fit();
      if (at < half) {
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at), cell);
      } else {
        upper.insert(upper.begin() + static_cast<std::ptrdiff_t>(at - half), cell);
      }
      // The new run is keyed by its first cell, so RunOf finds it for every key it holds.
      const uint64_t upperKey = upper.front().Key();
      runs_.emplace_hint(std::next(run), upperKey, std::move(upper));
    }
  }
  Changed();
}

std::string_view TStringGrid::TextIn(const std::vector<std::string>& blocks, uint32_t where, size_t* stored) {
  // The block index is in the bits above kOffsetBits, and the offset in the bits below.
  const char* const start = blocks[where >> kOffsetBits].data() + (where & ((1u << kOffsetBits) - 1));
  const char* at = start;
  const size_t size = GetVarint(at);
  // The bytes the entry takes, varint included, which is exactly what Forget counts.
  if (stored != nullptr) *stored = static_cast<size_t>(at - start) + size;
  return {at, size};
}

void TStringGrid::Store(std::string_view text, TCellText& cell) {
  char length[kMaxVarintBytes];
  const size_t lengthBytes = PutVarint(length, text.size());
  const size_t total = lengthBytes + text.size();
  const bool shareable = text.size() >= kSharedMin;
  // Only shareable texts are hashed. Equal hashes are still compared byte for byte in FindShared.
  const auto hash = shareable ? static_cast<uint32_t>(std::hash<std::string_view>{}(text)) : 0;
  if (shareable) {
    // A shared text adds its size to liveBytes_ for each cell using it, so each cell's Forget
    // balances its own share.
    if (const uint32_t where = FindShared(text, hash); where != THashSlots::kNone) {
      cell.Where = where;
      liveBytes_ += total;
      return;
    }
  }
  if (fillCapacity_ - fillUsed_ < total) {
    // The block index must fit in the bits of Where above kOffsetBits.
    if (blocks_.size() >= (size_t{1} << (32 - kOffsetBits))) throw std::length_error("grid text store full");
    // Each new fill block is twice the size of the last one, capped at kLargestBlock.
    const uint32_t grown = fillCapacity_ == 0 ? kFirstBlock : std::min(fillCapacity_ * 2, kLargestBlock);
    // A text larger than the new block gets a block of its own at offset 0. The fill state stays
    // untouched, so the current block's remaining room is still used.
    if (total > grown) {
      // A large text has a block to itself; the block being filled stays the one filled.
      std::string& block = blocks_.emplace_back(length, lengthBytes);
      block.append(text);
      cell.Where = static_cast<uint32_t>(blocks_.size() - 1) << kOffsetBits;
      liveBytes_ += total;
      if (shareable) shared_.Add(hash, cell.Where);
      return;
    }
    blocks_.emplace_back(grown, '\0');
    fillBlock_ = static_cast<uint32_t>(blocks_.size() - 1);
    fillUsed_ = 0;
    fillCapacity_ = grown;
  }
  char* const at = blocks_[fillBlock_].data() + fillUsed_;
  std::memcpy(at, length, lengthBytes);
  std::memcpy(at + lengthBytes, text.data(), text.size());
  cell.Where = (fillBlock_ << kOffsetBits) | fillUsed_;
  fillUsed_ += static_cast<uint32_t>(total);
  liveBytes_ += total;
  if (shareable) shared_.Add(hash, cell.Where);
}

uint32_t TStringGrid::FindShared(std::string_view text, uint32_t hash) const {
  // shared_.Find tests the places recorded under hash and accepts the one whose stored text equals
  // text.
  return shared_.Find(hash, [&](uint32_t where) { return TextIn(blocks_, where) == text; });
}

void TStringGrid::Forget(const TCellText& cell) {
  size_t stored = 0;
  TextIn(blocks_, cell.Where, &stored);
  // The bytes stay in their block and count only as waste until the next compaction.
  liveBytes_ -= stored;
  wasteBytes_ += stored;
}

void TStringGrid::CompactIfWasteful() {
  // The rebuild happens only when waste exceeds live text and is at least 64 KiB. With 10 KiB live
  // and 70 KiB waste it compacts; with 100 KiB live it does not.
  if (wasteBytes_ <= liveBytes_ || wasteBytes_ < kLargestBlock) return;
  std::vector<std::string> old;
  // The old blocks stay alive through the loop because each Store reads its text from them. Since
  // shared_ was cleared, equal long texts are joined again as they are stored.
  old.swap(blocks_);
  fillBlock_ = fillUsed_ = fillCapacity_ = 0;
  liveBytes_ = wasteBytes_ = 0;
  shared_.Clear();
  for (auto& [key, cells] : runs_) {
    for (TCellText& cell : cells) Store(TextIn(old, cell.Where), cell);
  }
}

void TStringGrid::EraseCellsIf(const std::function<bool(const TCellText&)>& drop) {
  for (auto& [key, cells] : runs_) {
    std::erase_if(cells, [&](const TCellText& cell) {
      // Forget runs before the cell is dropped, so its bytes move from live to waste.
      if (!drop(cell)) return false;
      Forget(cell);
      return true;
    });
  }
  std::erase_if(runs_, [](const auto& run) { return run.first != 0 && run.second.empty(); });
  CompactIfWasteful();
}

std::vector<std::string> TStringGrid::Column(int32_t col) const {
  std::vector<std::string> out;
  if (col < 0 || col >= cols_) return out;
  out.reserve(static_cast<size_t>(rows_));
  // Each row goes through Cell, which is one map lookup and one binary search.
  for (int32_t r = 0; r < rows_; ++r) out.push_back(Cell(col, r));
  return out;
}

void TStringGrid::ClearCells() {
  // This restores the single empty run at key 0 that RunOf requires.
  runs_ = TRuns{{0, {}}};
  blocks_.clear();
  fillBlock_ = fillUsed_ = fillCapacity_ = 0;
  liveBytes_ = wasteBytes_ = 0;
  shared_.Clear();
  Changed();
}

void TStringGrid::ForEachCell(const std::function<void(int32_t col, int32_t row, std::string_view text)>& visit) const {
  // Runs come in key order and the cells in each are sorted, so visits follow key order.
  for (const auto& [key, cells] : runs_) {
    for (const TCellText& cell : cells) visit(static_cast<int32_t>(cell.Col), static_cast<int32_t>(cell.Row), TextOf(cell));
  }
}

}  // namespace zar
