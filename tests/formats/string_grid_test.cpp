/*
 * Tests TStringGrid, a grid of text cells with column widths, row heights and fixed leading
 * columns and rows. Shrinking drops the cells and sizes beyond the new count. Reads outside the
 * grid give empty text, while writes there throw EListError, and fixed counts out of range throw
 * EGridError. Other tests check the cost under an allocation budget and a long text shared by many
 * cells that changes only in the cell set. The churn test checks that the grid matches a plain map
 * after long runs of random changes.
 */
#include "formats/string_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "allocation_budget.h"
#include "platform/errors.h"

namespace zar {
namespace {

TEST(StringGridTest, StartsAsTheFormsEmptyGrid) {
  TStringGrid grid;
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.FixedRows(), 1);
  // Column and row 4 are the last of the default 5 by 5 grid.
  EXPECT_EQ(grid.ColWidth(4), TStringGrid::kDefaultColWidth);
  EXPECT_EQ(grid.RowHeight(4), TStringGrid::kDefaultRowHeight);
  EXPECT_EQ(grid.Cell(4, 4), "");
}

TEST(StringGridTest, ResizingKeepsCellsAndSizesThatStay) {
  // The arguments are columns, rows, fixed columns and fixed rows, matching the counts the first
  // test reads back.
  TStringGrid grid(3, 3, 0, 0);
  grid.SetCell(1, 2, "keep");
  grid.SetCell(2, 0, "dropped");
  grid.SetColWidth(1, 99);
  // Shrinking to 2 columns drops column 2 and its cell, and growing to 6 brings it back empty.
  // Column 1 keeps its cell and its width.
  grid.SetColCount(2);
  grid.SetColCount(6);
  EXPECT_EQ(grid.Cell(1, 2), "keep");
  EXPECT_EQ(grid.Cell(2, 0), "") << "shrinking drops the cells beyond";
  EXPECT_EQ(grid.ColWidth(1), 99);
  EXPECT_EQ(grid.ColWidth(5), TStringGrid::kDefaultColWidth);
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Cell(1, 2), "keep");
}

TEST(StringGridTest, ZeroOrNegativeCountsLeaveNoColumnsOrRows) {
  TStringGrid grid;
  // A negative count is taken as zero.
  grid.SetColCount(-3);
  EXPECT_EQ(grid.ColCount(), 0);
  EXPECT_EQ(grid.FixedCols(), 0) << "fixed counts shrink with the count";
  grid.SetRowCount(0);
  EXPECT_EQ(grid.RowCount(), 0);
  EXPECT_EQ(grid.Cell(0, 0), "");
  // With no columns left, reads still answer with an empty cell and an empty column.
  EXPECT_TRUE(grid.Column(0).empty());
}

TEST(StringGridTest, FixedCountsOutsideTheirRangeAreRefused) {
  TStringGrid grid(4, 3, 1, 1);
  // A fixed count may equal the count itself, as 3 of 3 rows shows. 5 of 4 columns and -1 are
  // refused and leave the old value.
  EXPECT_THROW(grid.SetFixedCols(5), EGridError);
  EXPECT_THROW(grid.SetFixedRows(-1), EGridError);
  EXPECT_EQ(grid.FixedCols(), 1);
  grid.SetFixedRows(3);
  EXPECT_EQ(grid.FixedRows(), 3);
}

TEST(StringGridTest, CellsOutsideTheGridDoNotExist) {
  TStringGrid grid(2, 2, 0, 0);
  // Reads beyond the grid give empty text, but writes and size lookups there throw EListError,
  // RowHeight included.
  EXPECT_EQ(grid.Cell(2, 0), "");
  EXPECT_EQ(grid.Cell(-1, 0), "");
  EXPECT_THROW(grid.SetCell(2, 0, "x"), EListError);
  EXPECT_THROW(grid.SetColWidth(2, 1), EListError);
  EXPECT_THROW(grid.RowHeight(-1), EListError);
}

TEST(StringGridTest, ColumnAndClearCells) {
  TStringGrid grid(2, 3, 1, 1);
  grid.SetCell(1, 0, "h");
  grid.SetCell(1, 2, "x");
  grid.SetColWidth(0, 10);
  EXPECT_EQ(grid.Column(1), (std::vector<std::string>{"h", "", "x"}));
  int changes = 0;
  grid.OnChange = [&changes] { ++changes; };
  // ClearCells empties only the text, keeping widths and fixed counts, and calls OnChange once.
  grid.ClearCells();
  EXPECT_EQ(grid.Cell(1, 0), "");
  EXPECT_EQ(grid.ColWidth(0), 10);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(changes, 1);
}

TEST(StringGridTest, ShrinkingForgetsWhatLayBeyond) {
  TStringGrid grid(4, 4, 0, 0);
  grid.SetCell(3, 0, "right");
  grid.SetCell(0, 3, "below");
  grid.SetCell(3, 3, "corner");
  grid.SetColWidth(3, 7);
  grid.SetRowHeight(3, 9);
  // Shrinking and then growing back leaves column and row 3 as new: cells empty and sizes at their
  // defaults.
  grid.SetColCount(3);
  grid.SetRowCount(3);
  grid.SetColCount(4);
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Cell(3, 0), "");
  EXPECT_EQ(grid.Cell(0, 3), "");
  EXPECT_EQ(grid.Cell(3, 3), "");
  EXPECT_EQ(grid.ColWidth(3), TStringGrid::kDefaultColWidth);
  EXPECT_EQ(grid.RowHeight(3), TStringGrid::kDefaultRowHeight);
}

TEST(StringGridTest, VisitsTheFilledCellsRowByRow) {
  TStringGrid grid(3, 3, 0, 0);
  grid.SetCell(2, 0, "c");
  grid.SetCell(0, 1, "d");
  grid.SetCell(1, 0, "b");
  grid.SetCell(2, 2, "f");
  grid.SetCell(1, 1, "emptied");
  // Setting a cell to empty text removes it, so ForEachCell skips it. Visits go row by row, and
  // left to right within a row.
  grid.SetCell(1, 1, "");
  std::vector<std::tuple<int32_t, int32_t, std::string>> seen;
  grid.ForEachCell([&seen](int32_t c, int32_t r, std::string_view text) { seen.emplace_back(c, r, text); });
  const std::vector<std::tuple<int32_t, int32_t, std::string>> expected{
      {1, 0, "b"}, {2, 0, "c"}, {0, 1, "d"}, {2, 2, "f"}};
  EXPECT_EQ(seen, expected);
}

TEST(StringGridTest, OnlySizesOtherThanTheDefaultAreListed) {
  // With a million rows, a width set back to the default leaves the list. A height of 0 is kept
  // like any other size.
  TStringGrid grid(3, 1000000, 0, 0);
  grid.SetColWidth(2, 99);
  grid.SetColWidth(1, 5);
  grid.SetColWidth(1, TStringGrid::kDefaultColWidth);
  grid.SetRowHeight(999999, 0);
  EXPECT_EQ(grid.NonDefaultColWidths(), (std::map<int32_t, int32_t>{{2, 99}}));
  EXPECT_EQ(grid.NonDefaultRowHeights(), (std::map<int32_t, int32_t>{{999999, 0}}));
  EXPECT_EQ(grid.RowHeight(999999), 0);
}

TEST(StringGridTest, CostsWhatItHoldsNotWhatItsCountsClaim) {
  // Under a 64 KiB allocation budget the grid must not reserve space by its counts. It declares a
  // million columns and rows, yet stores only the cell and sizes that were set.
  testing::TAllocationBudget budget(64 << 10);
  TStringGrid grid(1000000, 16, 1, 1);
  grid.SetRowCount(1000000);
  grid.SetCell(999999, 999999, "far corner");
  grid.SetColWidth(999999, 1);
  // ClearCells drops the far corner cell but keeps the width of column 999999.
  grid.ClearCells();
  grid.SetCell(5, 5, "x");
  EXPECT_EQ(grid.Cell(5, 5), "x");
  EXPECT_EQ(grid.Cell(999999, 999999), "");
  EXPECT_EQ(grid.ColWidth(999999), 1);
}

TEST(StringGridTest, ALongTextSharedByCellsChangesInOneCellOnly) {
  // Many rows of a table name one deep folder: the grid stores it once, and a cell set
  // anew (shorter, longer, emptied) must leave the others as they were.
  const std::string folder = std::string(300, 'f') + "\\sub";
  TStringGrid grid(3, 2000, 0, 0);
  for (int32_t r = 0; r < 2000; ++r) grid.SetCell(1, r, folder);
  grid.SetCell(1, 5, "short");
  grid.SetCell(1, 6, folder.substr(0, 100));
  grid.SetCell(1, 7, folder + "\\deeper");
  grid.SetCell(1, 8, "");
  // The copy is taken before the changes below, to show they do not reach it.
  const TStringGrid copy = grid;
  grid.SetCell(1, 9, std::string(300, 'x'));
  // Rows 0 to 9 must keep their texts through this, and row 10 is set again afterwards.
  for (int32_t r = 10; r < 2000; ++r) grid.SetCell(1, r, "");  // the store is rebuilt
  grid.SetCell(1, 10, folder);
  const std::map<int32_t, std::string> changed{{5, "short"}, {6, folder.substr(0, 100)}, {7, folder + "\\deeper"},
                                               {8, ""}, {9, std::string(300, 'x')}};
  for (int32_t r = 0; r < 11; ++r) {
    const auto it = changed.find(r);
    // Rows 0 to 4 and row 10 hold the folder. Rows 5 to 9 hold what was set in them.
    EXPECT_EQ(grid.Cell(1, r), it == changed.end() ? folder : it->second) << r;
  }
  EXPECT_EQ(copy.Cell(1, 9), folder) << "a copy keeps its own store";
  EXPECT_EQ(copy.Cell(1, 1999), folder);
  EXPECT_EQ(copy.Cell(1, 5), "short");
}

// Cells set in every order, rewritten longer, shorter and emptied many times over (so that
// the text store is rebuilt again and again), then shrunk: the grid must hold exactly what
// a plain map of the same changes holds.
enum class TFillOrder { Ascending, Descending, Shuffled };

class StringGridChurnTest : public ::testing::TestWithParam<TFillOrder> {};

TEST_P(StringGridChurnTest, HoldsWhatWasSetLast) {
  constexpr int32_t kCols = 6;
  constexpr int32_t kRows = 700;
  // Every cell once per round, in the order the parameter names. The same seed also draws the
  // texts, so each run repeats.
  std::vector<std::pair<int32_t, int32_t>> order;
  for (int32_t r = 0; r < kRows; ++r) {
    for (int32_t c = 0; c < kCols; ++c) order.emplace_back(c, r);
  }
  std::mt19937 random(7);
  if (GetParam() == TFillOrder::Descending) std::reverse(order.begin(), order.end());
  if (GetParam() == TFillOrder::Shuffled) std::shuffle(order.begin(), order.end(), random);

  TStringGrid grid(kCols, kRows, 0, 0);
  std::map<std::pair<int32_t, int32_t>, std::string> expected;  // (row, col): row-major
  const auto set = [&](int32_t c, int32_t r, const std::string& text) {
    grid.SetCell(c, r, text);
    if (text.empty())
      expected.erase({r, c});
    else
      expected[{r, c}] = text;
  };
  // Each round rewrites every cell with a letter run plus the round number, so no text here is
  // empty. Lengths drawn up to 299 every third round and up to 19 otherwise make texts grow and
  // shrink. 500 random cells are then emptied.
  for (int round = 0; round < 12; ++round) {
    for (const auto& [c, r] : order) {
      const size_t length = (random() % 5 == 0) ? 0 : random() % (round % 3 == 0 ? 300 : 20);
      set(c, r, std::string(length, static_cast<char>('a' + (r + c + round) % 26)) + std::to_string(round));
    }
    for (int i = 0; i < 500; ++i) set(static_cast<int32_t>(random() % kCols), static_cast<int32_t>(random() % kRows), "");
  }
  set(2, 3, std::string(200000, 'L'));  // larger than any block of the store
  // The long cell at column 2, row 3 lies inside the shrunk grid and must survive the shrink.
  grid.SetColCount(kCols - 1);
  grid.SetRowCount(kRows - 100);
  // The map key is (row, col), so first is the row and second the column.
  std::erase_if(expected, [](const auto& cell) { return cell.first.second >= kCols - 1 || cell.first.first >= kRows - 100; });

  std::vector<std::tuple<int32_t, int32_t, std::string>> seen;
  grid.ForEachCell([&seen](int32_t c, int32_t r, std::string_view text) { seen.emplace_back(c, r, text); });
  std::vector<std::tuple<int32_t, int32_t, std::string>> want;
  // Map order is row-major, like the row-by-row visit. The key is turned back into (col, row).
  for (const auto& [at, text] : expected) want.emplace_back(at.second, at.first, text);
  ASSERT_EQ(seen, want);
  // Reads cover the former extent too, where cells beyond the shrink must read empty.
  for (int32_t r = 0; r < kRows; ++r) {
    for (int32_t c = 0; c < kCols; ++c) {
      const auto it = expected.find({r, c});
      ASSERT_EQ(grid.Cell(c, r), it == expected.end() ? "" : it->second) << c << "," << r;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, StringGridChurnTest,
                         ::testing::Values(TFillOrder::Ascending, TFillOrder::Descending, TFillOrder::Shuffled));

}  // namespace
}  // namespace zar
