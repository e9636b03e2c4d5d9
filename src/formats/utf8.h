#pragma once
// UTF-8 helpers: validation with replacement and code point walking.

#include <cstdint>
#include <string>
#include <string_view>

namespace zar {

// Valid UTF-8 passes unchanged; every maximal invalid subsequence becomes U+FFFD.
std::string SanitizeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

// Decodes the code point at text[at] and advances at past it. A maximal invalid
// subsequence decodes as one U+FFFD, as SanitizeUtf8 replaces it.
char32_t NextCodePoint(std::string_view text, size_t& at);
void AppendCodePoint(std::string& out, char32_t cp);

}  // namespace zar
