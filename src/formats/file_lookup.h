#pragma once
// Comparing names without regard to letter case, the way Windows compares file names.

#include <string>
#include <string_view>


namespace zar {

// Upper-cases ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters; other code
// points, and bytes that are not UTF-8, stay as they are.
std::string FoldCase(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zar
