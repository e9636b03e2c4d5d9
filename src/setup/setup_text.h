#pragma once
// Setup data as vendors write it: UTF-8, or GB18030 from older Chinese Windows editors,
// and a file table that an editor may have begun with a byte-order mark.

#include <string>
#include <string_view>

namespace zar {

// bytes as UTF-8: valid UTF-8 as it stands (a byte-order mark included), anything else
// read as GB18030.
std::string SetupDataText(std::string_view bytes);
// The file table's text: without a leading UTF-8 byte-order mark, then as SetupDataText.
std::string FileTableText(std::string_view bytes);

}  // namespace zar
