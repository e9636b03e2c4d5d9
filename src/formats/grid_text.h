#pragma once
// The grid text form: a header line "cols,rows,fixedCols,fixedRows", then "cw c,w" width
// lines, "rw r,h" height lines and "c,r,text" cell lines, each ended by CR LF.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "formats/string_grid.h"

namespace zar {

// Grids beyond these sizes are refused on loading instead of exhausting memory.
inline constexpr int64_t kMaxGridCount = 1000000;
inline constexpr int64_t kMaxGridCells = 16777216;

// Reads fileName into grid. EInOutError when the file cannot be read; EGridError for
// fixed counts outside the grid or an absurd size (the grid then stays as it was).
void LoadGridFromFile(TStringGrid& grid, const std::string& fileName);
// The same on the file's bytes; fileName only names the source in errors.
void LoadGridFromBytes(TStringGrid& grid, std::string_view bytes, const std::string& fileName = {});
// Creates or replaces fileName; EInOutError when any write fails.
void SaveGridToFile(const TStringGrid& grid, const std::string& fileName);
std::string GridToBytes(const TStringGrid& grid);
// The same text handed to sink in pieces of about 64 KiB, so that a large grid's text is
// never held whole.
void WriteGridText(const TStringGrid& grid, const std::function<void(std::string_view)>& sink);

// The text before the first separator, removed together with it from the front of text;
// the empty text (and text unchanged) when separator does not occur.
std::string CutToken(std::string& text, std::string_view separator);
// 1-based byte position of the first ch in text, 0 when there is none.
size_t CharIndex(char ch, std::string_view text);
// The signed 32-bit integer that text holds ("$", "x", "0x" hex, "%" binary, "&" octal),
// or 0 for anything else.
int32_t IntOrZero(std::string_view text);
// A text with line breaks: CR becomes tab, LF becomes character 8.
std::string EscapeLineBreaks(std::string_view text);
// The reverse when the text holds a character 8; then only the first line remains.
std::string UnescapeLineBreaks(std::string_view text);

}  // namespace zar
