#pragma once
// The file table of a test, built one way for every test: a header row, then one row per
// TTableRow. A package carries 4 columns (filelist.tcb), start-up leaves 6 (SGrid1 before
// the run fills columns 4 and 5), and a damaged table may have fewer.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/grid_text.h"
#include "formats/string_grid.h"

namespace zar::testing {

// One row of a file table: group, package file, destination subfolder.
struct TTableRow {
  std::string Group;
  std::string PackageFile;
  std::string Subdir;
  // Columns 4 and 5, which only the run fills: a table that brings them is hostile.
  std::string FileName = {};
  std::string Destination = {};
};

inline constexpr int32_t kPackageTableCols = 4;
inline constexpr int32_t kLoadedTableCols = 6;

// The table as a grid of cols columns: the header row names columns 1 to 3 (never 4 and
// 5, which a header row must not carry), column 0 numbers the rows. Cells of columns the
// grid lacks are left out.
inline TStringGrid FileTableGrid(const std::vector<TTableRow>& rows, int32_t cols = kPackageTableCols) {
  TStringGrid grid(cols, static_cast<int32_t>(rows.size()) + 1, 1, 1);
  const auto put = [&](int32_t col, int32_t row, const std::string& text) {
    if (col < cols) grid.SetCell(col, row, text);
  };
  put(1, 0, "组");
  put(2, 0, "文件");
  put(3, 0, "目录");
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto r = static_cast<int32_t>(i) + 1;
    put(0, r, std::to_string(r));
    put(1, r, rows[i].Group);
    put(2, r, rows[i].PackageFile);
    put(3, r, rows[i].Subdir);
    put(4, r, rows[i].FileName);
    put(5, r, rows[i].Destination);
  }
  return grid;
}

// The same in the grid text form of filelist.tcb.
inline std::string FileTableText(const std::vector<TTableRow>& rows, int32_t cols = kPackageTableCols) {
  return GridToBytes(FileTableGrid(rows, cols));
}

}  // namespace zar::testing
