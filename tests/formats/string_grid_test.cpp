#include "formats/string_grid.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace zar {
namespace {

TEST(StringGridTest, StartsAsTheFormsEmptyGrid) {
  TStringGrid grid;
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.ColWidth(4), TStringGrid::kDefaultColWidth);
  EXPECT_EQ(grid.RowHeight(4), TStringGrid::kDefaultRowHeight);
  EXPECT_EQ(grid.Cell(4, 4), "");
}

TEST(StringGridTest, ResizingKeepsCellsAndSizesThatStay) {
  TStringGrid grid(3, 3, 0, 0);
  grid.SetCell(1, 2, "keep");
  grid.SetCell(2, 0, "dropped");
  grid.SetColWidth(1, 99);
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
  grid.SetColCount(-3);
  EXPECT_EQ(grid.ColCount(), 0);
  EXPECT_EQ(grid.FixedCols(), 0) << "fixed counts shrink with the count";
  grid.SetRowCount(0);
  EXPECT_EQ(grid.RowCount(), 0);
  EXPECT_EQ(grid.Cell(0, 0), "");
  EXPECT_TRUE(grid.Column(0).empty());
}

TEST(StringGridTest, FixedCountsOutsideTheirRangeAreRefused) {
  TStringGrid grid(4, 3, 1, 1);
  EXPECT_THROW(grid.SetFixedCols(5), EGridError);
  EXPECT_THROW(grid.SetFixedRows(-1), EGridError);
  EXPECT_EQ(grid.FixedCols(), 1);
  grid.SetFixedRows(3);
  EXPECT_EQ(grid.FixedRows(), 3);
}

TEST(StringGridTest, CellsOutsideTheGridDoNotExist) {
  TStringGrid grid(2, 2, 0, 0);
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
  grid.ClearCells();
  EXPECT_EQ(grid.Cell(1, 0), "");
  EXPECT_EQ(grid.ColWidth(0), 10);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace zar
