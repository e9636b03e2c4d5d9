#include "platform/legacy_text.h"

#include <climits>

#include "platform/win32_text.h"

namespace zar {

namespace {

// The system's code page for GB18030, and GBK's, which holds every character older
// editors write in two bytes, where the first is missing (Wine knows no 54936).
constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;

[[noreturn]] void Fail(DWORD code) { throw win32::Win32Error(TFileAction::ConvertLegacyText, "", code); }

}  // namespace

std::optional<std::string> Gb18030ToUtf8(std::string_view bytes) {
  if (bytes.empty()) return std::string();
  if (bytes.size() > static_cast<size_t>(INT_MAX)) throw EInOutError(TFileAction::ConvertLegacyText, "", TOwnReason::TooLong);
  const int size = static_cast<int>(bytes.size());
  UINT codePage = kGb18030;
  int wide = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (wide <= 0 && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    codePage = kGbk;
    wide = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  }
  if (wide <= 0) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_NO_UNICODE_TRANSLATION) return std::nullopt;
    Fail(code);
  }
  std::wstring text(static_cast<size_t>(wide), L'\0');
  if (::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), wide) != wide)
    Fail(::GetLastError());
  return win32::Utf8(text);
}

}  // namespace zar
