/*
 * Wraps SplitTextLines into a TTextLines and writes it back with CR LF after every line, so bare
 * CR or LF terminators come back as CR LF.
 */
#include "formats/text_lines.h"

namespace zar {

TTextLines ParseTextLines(std::string_view bytes) {
  TTextLines text;
  text.Bom = SplitTextLines(bytes, [&](std::string_view line) { text.Lines.emplace_back(line); });
  return text;
}

std::string JoinTextLines(const TTextLines& text) {
  std::string out;
  if (text.Bom) out.append(kUtf8Bom);
  for (const std::string& line : text.Lines) out.append(line).append("\r\n");
  return out;
}

}  // namespace zar
