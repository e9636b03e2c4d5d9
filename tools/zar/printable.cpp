/*
 * Escapes control bytes for display and leaves every other byte unchanged, including bytes of 0x80
 * and above.
 */
#include "printable.h"

namespace zar {

std::string PrintableText(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // A newline, byte 10, becomes "\x0a", and byte 0x7F becomes "\x7f".
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace zar
