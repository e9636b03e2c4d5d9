#pragma once
// Setup data as vendors write it: UTF-8, or GB18030 from older Chinese Windows editors,
// and a file table that an editor may have begun with a byte-order mark.

#include <string>
#include <string_view>

namespace zar {

// How one line of setup data reads.
enum class ELineEncoding { Utf8, Gb18030, Neither };
ELineEncoding LineEncoding(std::string_view line);

// bytes as UTF-8, line by line: a line of valid UTF-8 as it stands (a byte-order mark
// included), else read as GB18030 when it is that, else its bytes as they stand (a stray
// byte in a UTF-8 file garbles nothing else).
std::string SetupDataText(std::string_view bytes);
// The file table's text: without a leading UTF-8 byte-order mark, then as SetupDataText.
std::string FileTableText(std::string_view bytes);

}  // namespace zar
