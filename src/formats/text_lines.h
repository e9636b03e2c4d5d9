#pragma once
// Plain text as a list of lines, the way the wizard's text boxes hold files.

#include <string>
#include <string_view>
#include <vector>

namespace zar {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct TTextLines {
  std::vector<std::string> Lines;
  bool Bom = false;  // the text began with a UTF-8 byte-order mark (not part of line 0)

  bool operator==(const TTextLines&) const = default;
};

// Splits at CR, LF or CRLF; a terminator at the very end opens no further line.
// Line bytes are kept as they stand.
TTextLines ParseTextLines(std::string_view bytes);
// The byte-order mark when Bom is set, then every line followed by CR LF.
std::string JoinTextLines(const TTextLines& text);

}  // namespace zar
