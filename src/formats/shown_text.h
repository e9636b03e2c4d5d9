#pragma once
// What a window is given to show of a text that may be huge. A text control lays out
// every line it holds and a message box grows with its text, so a package's 4 MiB line or
// millions of empty lines would freeze the one and push the other off the screen.

#include <string>
#include <string_view>
#include <vector>

#include "formats/compact_lines.h"

namespace zar {

struct TShownText {
  std::string Text;    // the lines joined by the separator
  bool Exact = true;   // false: lines were split or left out, the text is for reading only
};

// The lines for a text control: a line longer than 1,000 code points is shown in pieces
// of that length, and after 20,000 shown lines or 1 MiB a last line "…" stands for the
// rest. Invalid UTF-8 is left as it is.
TShownText TextForControl(const std::vector<std::string>& lines, std::string_view separator);
// The same for compactly held lines.
TShownText CompactTextForControl(const TCompactLines& lines, std::string_view separator);

// A message for a box: at most 20 lines of at most 100 code points (longer ones are
// broken), the rest cut off with "…".
std::string TextForMessageBox(std::string_view text);

}  // namespace zar
