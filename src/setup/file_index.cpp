/*
 * Maps the case-folded column-4 name of each grid row to its row, so each Find costs one hash
 * lookup.
 */
#include "setup/file_index.h"

#include "formats/file_lookup.h"
#include "setup/file_table.h"

namespace zar {

TFileIndex::TFileIndex(const TStringGrid& grid) {
  // A grid without column 4 leaves the map empty, so every Find returns -1.
  if (kFileNameCol >= grid.ColCount()) return;
  // try_emplace keeps the earliest row when names repeat ignoring case; row 0 is indexed too.
  for (int32_t row = 0; row < grid.RowCount(); ++row) rows_.try_emplace(FoldCase(grid.Cell(kFileNameCol, row)), row);
}

int32_t TFileIndex::Find(std::string_view name) const {
  const auto found = rows_.find(FoldCase(name));
  return found == rows_.end() ? -1 : found->second;
}

}  // namespace zar
