/*
 * Provides text helpers for setting lines. Trim and TrimmedView strip bytes 0 to 32 from both
 * ends. The "=" and dash helpers go through PartAround, which first rewrites the full-width sign
 * as the ASCII one with ReplaceAll, then splits at the first ASCII sign and trims the chosen side.
 */
#include "formats/settings.h"

namespace zar {

namespace {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  // After each hit, the search goes on past the replaced text. For example, "a—b—c" with "—"
  // replaced by "-" gives "a-b-c".
  for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size())
    out.append(text.substr(at, hit - at)).append(to);
  out.append(text.substr(at));
  return out;
}

// Splits the text, with the wide sign replaced, at the first narrow sign.
std::string PartAround(std::string_view text, std::string_view wide, char narrow, bool after) {
  const std::string plain = ReplaceAll(text, wide, std::string_view(&narrow, 1));
  const size_t at = plain.find(narrow);
  // With no sign, both sides are empty, so TextBeforeDash("abc") gives "", not "abc".
  if (at == std::string::npos) return {};
  // For "key ＝ v", the plain text is "key = v", the sign is at 4, and the part after it trims to
  // "v".
  return Trim(after ? std::string_view(plain).substr(at + 1) : std::string_view(plain).substr(0, at));
}

}  // namespace

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

std::string_view TrimmedView(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

std::string ValueAfterEquals(std::string_view line) { return PartAround(line, "＝", '=', true); }

std::string TextBeforeDash(std::string_view text) { return PartAround(text, "—", '-', false); }

std::string TextAfterDash(std::string_view text) { return PartAround(text, "—", '-', true); }

}  // namespace zar
