#include "setup/setup_text.h"

#include "formats/text_lines.h"
#include "formats/utf8.h"
#include "platform/legacy_text.h"

namespace zar {

std::string SetupDataText(std::string_view bytes) {
  // Chinese text in GB18030 is almost never valid UTF-8 by chance: its byte pairs seldom
  // fall into UTF-8's lead and continuation pattern.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Gb18030ToUtf8(bytes);
}

std::string FileTableText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  return SetupDataText(bytes);
}

}  // namespace zar
