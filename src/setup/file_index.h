#pragma once
// Looking a file name up in column 4 of the file table.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/string_grid.h"

namespace zar {

// The first row, from row 0 on, whose column 4 equals name ignoring case; -1 when none.
// Callers treat a result below 1 (row 0 holds the header) as "not in the table". Built
// once over a table that no longer changes, so that a package of many thousands of files
// costs no more per file than one of twenty.
class TFileIndex {
 public:
  explicit TFileIndex(const TStringGrid& grid);
  int32_t Find(std::string_view name) const;

 private:
  std::unordered_map<std::string, int32_t> rows_;  // case-folded name -> first row
};

}  // namespace zar
