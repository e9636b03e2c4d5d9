/*
 * Text is folded to upper case so that names can be compared without regard to case. ASCII bytes
 * are mapped directly. Other UTF-8 sequences are decoded, mapped through range rules and
 * re-encoded. Invalid sequences are copied byte for byte, so distinct invalid inputs stay
 * distinct.
 */
#include "formats/file_lookup.h"

#include "formats/utf8.h"

namespace zar {

namespace {

char32_t UpperCodePoint(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp < 0xE0) return cp;
  // Latin-1 lower case U+00E0..U+00FE moves down by 0x20, except U+00F7, which has no case.
  if (cp <= 0xFE) return cp == 0xF7 ? cp : cp - 0x20;
  if (cp == 0xFF) return 0x178;
  // Latin Extended-A: upper/lower pairs, even-odd then odd-even.
  if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return cp & ~char32_t{1};
  // In these ranges upper case is odd and lower case even, e.g. U+013A becomes U+0139.
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp % 2 == 0) ? cp - 1 : cp;
  // Greek.
  if (cp == 0x3AC) return 0x386;
  if (cp >= 0x3AD && cp <= 0x3AF) return cp - 0x25;
  if (cp == 0x3C2) return 0x3A3;
  if (cp >= 0x3B1 && cp <= 0x3CB) return cp - 0x20;
  if (cp == 0x3CC) return 0x38C;
  if (cp == 0x3CD || cp == 0x3CE) return cp - 0x3F;
  // Cyrillic.
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
  if ((cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF) || (cp >= 0x4D0 && cp <= 0x52F))
    return cp & ~char32_t{1};
  if (cp >= 0x4C1 && cp <= 0x4CE) return (cp % 2 == 0) ? cp - 1 : cp;
  if (cp == 0x4CF) return 0x4C0;
  return cp;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    // Names are mostly ASCII: a byte below 0x80 is a code point of its own.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out.push_back(byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : static_cast<char>(byte));
      ++at;
      continue;
    }
    const size_t start = at;
    const char32_t cp = NextCodePoint(text, at);
    // U+FFFD also comes back for invalid bytes; only a real encoded U+FFFD is re-encoded, and
    // anything else is copied raw.
    if (cp == 0xFFFD && text.substr(start, at - start) != "\xEF\xBF\xBD") {
      out.append(text.substr(start, at - start));  // bytes that are not UTF-8 stay apart
    } else {
      AppendCodePoint(out, UpperCodePoint(cp));
    }
  }
  return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return a == b || FoldCase(a) == FoldCase(b);
}

}  // namespace zar
