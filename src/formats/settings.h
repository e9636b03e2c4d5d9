#pragma once
// Value helpers for "key=value" lines: trimming, the value after "=", the parts around "-".

#include <string>
#include <string_view>

namespace zar {

// Removes every character with a code from 0 to 32 from both ends.
std::string Trim(std::string_view text);
// The same without a copy: the part of text that Trim keeps.
std::string_view TrimmedView(std::string_view text);
// The text after the line's first "=" (a full-width "＝" counts), trimmed; empty without one.
std::string ValueAfterEquals(std::string_view line);
// The text before / after the first "-" (an em dash "—" counts), trimmed; both are empty
// when the text has no dash.
std::string TextBeforeDash(std::string_view text);
std::string TextAfterDash(std::string_view text);
// Whether key occurs anywhere in line, byte for byte.
inline bool HasKey(std::string_view line, std::string_view key) {
  return line.find(key) != std::string_view::npos;
}

}  // namespace zar
