/*
 * Converts text between UTF-8 and UTF-16 for the wide Windows calls, shapes file paths for those
 * calls, builds a CreateProcessW command line and turns error codes into text or an EInOutError. A
 * path goes through Wide, then has "/" rewritten, and only past the classic limit is made absolute
 * and given the extended-length prefix. CommandLine also converts each argument through Wide
 * before quoting it.
 */
#include "platform/win32_text.h"

#include <vector>

#include "platform/system_reason.h"

namespace zar::win32 {

namespace {

// Below this the classic calls take a path as it is (CreateDirectoryW leaves room for an
// 8.3 file name inside the 260 of MAX_PATH).
constexpr size_t kClassicLimit = MAX_PATH - 12;

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call passes no buffer and only measures the UTF-16 length; the second call fills a
  // string of exactly that length.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
  return out;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // As in Wide: the first call measures and the second fills the buffer.
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

std::wstring FilePath(std::string_view utf8) {
  std::wstring path = Wide(utf8);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  // Short paths and paths already in "\\?\" or "\\.\" form are returned as they are; for example
  // "C:/a/b.txt" comes back as "C:\a\b.txt".
  if (path.size() < kClassicLimit || StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return path;
  // The extended form is taken literally: no "..", no relative part, no "/".
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  // When the absolute path cannot be worked out, the path falls back to its plain form rather than
  // failing.
  if (needed == 0) return path;
  std::vector<wchar_t> full(needed);
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  // A result at or above the buffer size means it did not fit, so the plain path is used.
  if (length == 0 || length >= needed) return path;
  const std::wstring absolute(full.data(), length);
  // A UNC path such as "\\server\share\x" becomes "\\?\UNC\server\share\x".
  if (StartsWith(absolute, L"\\\\")) return L"\\\\?\\UNC\\" + absolute.substr(2);
  return L"\\\\?\\" + absolute;
}

std::string ErrorText(DWORD code) { return SystemReasonText(code, TLanguage::English); }

EInOutError Win32Error(TFileAction action, const std::string& path, DWORD code) {
  return EInOutError(action, path, TInOutReason::System(code));
}

std::wstring CommandLine(const std::vector<std::string>& args) {
  std::wstring line;
  for (const std::string& utf8 : args) {
    if (!line.empty()) line += L' ';
    const std::wstring arg = Wide(utf8);
    // An argument goes in bare only when it is non-empty and holds no space, tab, newline,
    // vertical tab or quote.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
      line += arg;
      continue;
    }
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      // Before a quote the pending backslashes are doubled and one more escapes the quote: a\"b
      // becomes a\\\"b. Elsewhere they are written as counted.
      line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    // Trailing backslashes are doubled so the closing quote stays a quote: "C:\my dir\" ends as
    // \\".
    line.append(backslashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

}  // namespace zar::win32
