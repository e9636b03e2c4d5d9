#pragma once
// Looking a name up in a grid column, letter case ignored the way Windows compares file
// names.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/string_grid.h"

namespace zar {

// Upper-cases ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters; other code
// points, and bytes that are not UTF-8, stay as they are.
std::string FoldCase(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// The first row, from row 0 on, whose cell in column col equals name ignoring case; -1
// when none.
int32_t FindRowIgnoringCase(const TStringGrid& grid, int32_t col, std::string_view name);

}  // namespace zar
