#pragma once
// Looking a file name up in column 4 of the file table, letter case ignored the way
// Windows compares file names.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/string_grid.h"

namespace zar {

inline constexpr int32_t kFileNameCol = 4;

// Upper-cases ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters; other code
// points, and bytes that are not UTF-8, stay as they are.
std::string FoldCase(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// The first row, from row 0 on, whose column 4 equals name ignoring case; -1 when none.
// Callers treat a result below 1 (row 0 holds the header) as "not in the table".
int32_t FindFileRow(const TStringGrid& grid, std::string_view name);

}  // namespace zar
