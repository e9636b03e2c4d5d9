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

// Calls line(bytes) for every line of a text, split at CR, LF or CRLF; a terminator at
// the very end opens no further line. Line bytes are kept as they stand. True when the
// text began with a UTF-8 byte-order mark, which is no part of the first line.
template <typename TLine>
bool SplitTextLines(std::string_view bytes, TLine line) {
  const bool bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  if (bom) bytes.remove_prefix(kUtf8Bom.size());
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      line(bytes.substr(at));
      break;
    }
    line(bytes.substr(at, end - at));
    at = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
  }
  return bom;
}

// The lines as SplitTextLines finds them.
TTextLines ParseTextLines(std::string_view bytes);
// The byte-order mark when Bom is set, then every line followed by CR LF.
std::string JoinTextLines(const TTextLines& text);

}  // namespace zar
