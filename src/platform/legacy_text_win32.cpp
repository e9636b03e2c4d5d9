#include "platform/legacy_text.h"

#include <climits>

#include "platform/win32_text.h"

namespace zar {

namespace {

// The system's code page for GB18030.
constexpr UINT kGb18030 = 54936;

}  // namespace

std::string Gb18030ToUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() > static_cast<size_t>(INT_MAX)) throw EInOutError("Cannot convert text from GB18030: too long");
  const int size = static_cast<int>(bytes.size());
  // Without MB_ERR_INVALID_CHARS a sequence that is no GB18030 becomes U+FFFD.
  const int wide = ::MultiByteToWideChar(kGb18030, 0, bytes.data(), size, nullptr, 0);
  if (wide <= 0) throw EInOutError("Cannot convert text from GB18030: " + win32::ErrorText(::GetLastError()));
  std::wstring text(static_cast<size_t>(wide), L'\0');
  if (::MultiByteToWideChar(kGb18030, 0, bytes.data(), size, text.data(), wide) != wide)
    throw EInOutError("Cannot convert text from GB18030: " + win32::ErrorText(::GetLastError()));
  return win32::Utf8(text);
}

}  // namespace zar
