/*
 * Validates, repairs and walks UTF-8 through the one scanner, ScanSequence, so IsValidUtf8,
 * SanitizeUtf8 and NextCodePoint agree on where a sequence ends and what is invalid.
 * AppendCodePoint encodes the other way.
 */
#include "formats/utf8.h"

namespace zar {

namespace {

// Scans the sequence at text[at]. Returns its length when valid; otherwise sets valid to
// false and returns the length of its maximal invalid prefix (at least 1), so that each
// such prefix becomes one replacement character. Overlong forms, surrogates and values
// above U+10FFFF are invalid.
size_t ScanSequence(std::string_view text, size_t at, bool& valid) {
  const auto b0 = static_cast<uint8_t>(text[at]);
  valid = true;
  if (b0 < 0x80) return 1;
  size_t len = 0;
  // lo and hi bound the second byte only; they narrow for lead bytes that would otherwise admit
  // overlong forms (E0, F0), surrogates (ED) or values above U+10FFFF (F4).
  uint8_t lo = 0x80, hi = 0xBF;
  // C0 and C1 fall to the invalid branch because they could only start overlong two-byte forms; so
  // do continuation bytes and F5 to FF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    valid = false;
    return 1;
  }
  for (size_t k = 1; k < len; ++k) {
    const bool inText = at + k < text.size();
    const auto b = inText ? static_cast<uint8_t>(text[at + k]) : 0;
    // A truncated sequence or a bad continuation ends the invalid prefix at k. For E2 41 the
    // prefix is one byte, so 41 is scanned again as a character of its own.
    if (!inText || b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
      valid = false;
      return k;
    }
  }
  return len;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  bool valid = true;
  for (size_t at = 0; at < text.size() && valid;) at += ScanSequence(text, at, valid);
  return valid;
}

std::string SanitizeUtf8(std::string_view text) {
  // Valid input is copied in one piece, without a second scan.
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t at = 0; at < text.size();) {
    bool valid = true;
    const size_t len = ScanSequence(text, at, valid);
    out.append(valid ? text.substr(at, len) : std::string_view("\xEF\xBF\xBD"));
    at += len;
  }
  return out;
}

char32_t NextCodePoint(std::string_view text, size_t& at) {
  bool valid = true;
  const size_t len = ScanSequence(text, at, valid);
  // at must lie inside text, since text[at] is read here and in the scanner without a check.
  const auto b0 = static_cast<uint8_t>(text[at]);
  if (!valid) {
    at += len;
    return 0xFFFD;
  }
  // The lead byte's payload bits, then six more from each continuation: C3 A9 gives (0x03 << 6) |
  // 0x29 = 0xE9.
  char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(text[at + k]) & 0x3F);
  at += len;
  return cp;
}

void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace zar
