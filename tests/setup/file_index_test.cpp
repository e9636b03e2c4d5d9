#include "setup/file_index.h"

#include <gtest/gtest.h>

#include "setup/file_table.h"

namespace zar {
namespace {

TStringGrid TableWithNames(std::initializer_list<const char*> names) {
  TStringGrid grid(6, static_cast<int32_t>(names.size()), 1, 1);
  int32_t row = 0;
  for (const char* name : names) grid.SetCell(kFileNameCol, row++, name);
  return grid;
}

TEST(FileIndexTest, FirstMatchFromRowZero) {
  const TStringGrid grid = TableWithNames({"header.exe", "app.exe", "tool.exe", "APP.EXE"});
  EXPECT_EQ(TFileIndex(grid).Find("App.EXE"), 1);
  EXPECT_EQ(TFileIndex(grid).Find("TOOL.exe"), 2);
  EXPECT_EQ(TFileIndex(grid).Find("header.exe"), 0) << "row 0 is searched like any other";
  EXPECT_EQ(TFileIndex(grid).Find("missing.exe"), -1);
}

TEST(FileIndexTest, EmptyNameMatchesAnEmptyCell) {
  // A row whose column 2 was empty keeps column 4 empty, so "" finds it: callers look up
  // only names they have, and the first row decides.
  const TStringGrid grid = TableWithNames({"", "", "x"});
  EXPECT_EQ(TFileIndex(grid).Find(""), 0);
}

TEST(FileIndexTest, GridWithoutTheColumnFindsNothing) {
  TStringGrid grid(4, 3, 1, 1);
  EXPECT_EQ(TFileIndex(grid).Find("app.exe"), -1);
}

}  // namespace
}  // namespace zar
