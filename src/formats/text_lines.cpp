#include "formats/text_lines.h"

namespace zar {

TTextLines ParseTextLines(std::string_view bytes) {
  TTextLines text;
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    text.Bom = true;
    bytes.remove_prefix(kUtf8Bom.size());
  }
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      text.Lines.emplace_back(bytes.substr(at));
      break;
    }
    text.Lines.emplace_back(bytes.substr(at, end - at));
    at = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
  }
  return text;
}

std::string JoinTextLines(const TTextLines& text) {
  std::string out;
  if (text.Bom) out.append(kUtf8Bom);
  for (const std::string& line : text.Lines) out.append(line).append("\r\n");
  return out;
}

}  // namespace zar
