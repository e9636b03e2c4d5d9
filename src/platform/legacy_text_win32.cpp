#include "platform/legacy_text.h"

#include <climits>

#include "platform/win32_text.h"

namespace zar {

namespace {

// The system's code page for GB18030.
constexpr UINT kGb18030 = 54936;

}  // namespace

std::optional<std::string> Gb18030ToUtf8(std::string_view bytes) {
  if (bytes.empty()) return std::string();
  if (bytes.size() > static_cast<size_t>(INT_MAX)) throw EInOutError("Cannot convert text from GB18030: too long");
  const int size = static_cast<int>(bytes.size());
  const int wide = ::MultiByteToWideChar(kGb18030, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (wide <= 0) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_NO_UNICODE_TRANSLATION) return std::nullopt;
    throw EInOutError("Cannot convert text from GB18030: " + win32::ErrorText(code));
  }
  std::wstring text(static_cast<size_t>(wide), L'\0');
  if (::MultiByteToWideChar(kGb18030, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), wide) != wide)
    throw EInOutError("Cannot convert text from GB18030: " + win32::ErrorText(::GetLastError()));
  return win32::Utf8(text);
}

}  // namespace zar
