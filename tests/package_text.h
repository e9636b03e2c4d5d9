#pragma once
// The setup-data texts of test packages: a file table and settings lines.

#include <string>
#include <vector>

#include "formats/grid_text.h"
#include "formats/string_grid.h"

namespace zar::testing {

// One row of a file table: group, package file, destination subdirectory.
struct TTableRow {
  std::string Group;
  std::string PackageFile;
  std::string Subdir;
};

// A file table in the grid text form: 4 columns, a header row, then the rows.
inline std::string FileTableText(const std::vector<TTableRow>& rows) {
  TStringGrid grid(4, static_cast<int32_t>(rows.size()) + 1, 1, 1);
  grid.SetCell(1, 0, "组");
  grid.SetCell(2, 0, "文件");
  grid.SetCell(3, 0, "目录");
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto r = static_cast<int32_t>(i) + 1;
    grid.SetCell(0, r, std::to_string(r));
    grid.SetCell(1, r, rows[i].Group);
    grid.SetCell(2, r, rows[i].PackageFile);
    grid.SetCell(3, r, rows[i].Subdir);
  }
  return GridToBytes(grid);
}

// Settings lines, each ended by CR LF, with a byte-order mark in front when asked.
inline std::string SettingsText(const std::vector<std::string>& lines, bool bom = false) {
  std::string out = bom ? "\xEF\xBB\xBF" : "";
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace zar::testing
