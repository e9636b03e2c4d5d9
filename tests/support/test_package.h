#pragma once
// Test packages: the setup-data texts (settings lines; the file table comes from
// support/file_table.h) and whole packages made of them.

#include <string>
#include <utility>
#include <vector>

#include "formats/archive_writer.h"
#include "support/file_table.h"

namespace zar::testing {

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
