#include "package/setup_text.h"

#include <algorithm>
#include <optional>

#include "formats/text_lines.h"
#include "formats/utf8.h"
#include "platform/legacy_text.h"

namespace zar {

ELineEncoding LineEncoding(std::string_view line) {
  // Chinese text in GB18030 is almost never valid UTF-8 by chance: its byte pairs seldom
  // fall into UTF-8's lead and continuation pattern.
  if (IsValidUtf8(line)) return ELineEncoding::Utf8;
  return Gb18030ToUtf8(line) ? ELineEncoding::Gb18030 : ELineEncoding::Neither;
}

std::string SetupDataText(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  // Line feeds end the lines: no GB18030 sequence holds that byte.
  while (!bytes.empty()) {
    const size_t end = std::min(bytes.find('\n'), bytes.size() - 1) + 1;
    const std::string_view line = bytes.substr(0, end);
    if (IsValidUtf8(line)) {
      out.append(line);
    } else if (const std::optional<std::string> text = Gb18030ToUtf8(line)) {
      out.append(*text);
    } else {
      out.append(line);
    }
    bytes.remove_prefix(end);
  }
  return out;
}

std::string FileTableText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  return SetupDataText(bytes);
}

}  // namespace zar
