#pragma once
// UTF-8 helpers: validation with replacement, code point walking, Windows conversions.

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
// Byte offset of the code point with the given index (text.size() when beyond the end).
size_t CodePointOffset(std::string_view text, size_t index);
size_t CodePointCount(std::string_view text);

#ifdef _WIN32
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
#endif

}  // namespace zar
