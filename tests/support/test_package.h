#pragma once
// Test packages: the setup-data texts (a file table, settings lines) and whole packages
// made of them.

#include <string>
#include <utility>
#include <vector>

#include "formats/archive_writer.h"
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

// Package files as (entry name, content).
using TPackageFiles = std::vector<std::pair<std::string, std::string>>;

// A package: the three setup-data entries first, holding the texts given, then the
// files in the given order, compressed at level.
inline TArchiveWriter PackageFromTexts(const std::string& notes, const std::string& settings,
                                       const std::string& fileTable, const TPackageFiles& files = {},
                                       int level = 9) {
  TArchiveWriter writer(level);
  writer.Add("read1.txt", "", notes);
  writer.Add("read3.txt", "", settings);
  writer.Add("filelist.tcb", "", fileTable);
  for (const auto& [name, content] : files) writer.Add(name, "", content);
  return writer;
}

// The same with a line of notes, the settings lines and a file table of rows.
inline TArchiveWriter Package(const std::vector<TTableRow>& rows, const std::vector<std::string>& settings,
                              const TPackageFiles& files, int level = 9) {
  return PackageFromTexts("说明\r\n", SettingsText(settings), FileTableText(rows), files, level);
}

}  // namespace zar::testing
