#include "platform/system_reason.h"

#include "platform/win32_text.h"

namespace zar {

namespace {

// The system's message for code in the language langId, as one line: no line break and
// no full stop at its end. Empty when the system has no text for it in that language.
std::string MessageText(DWORD code, LANGID langId) {
  wchar_t* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD length = ::FormatMessageW(flags, nullptr, code, langId, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0) return {};
  std::wstring text(buffer, length);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.' ||
                           text.back() == L'\x3002'))
    text.pop_back();
  return win32::Utf8(text);
}

// The language a Chinese line asks the system's messages in: the user's own when it is a
// Chinese one (Traditional included), else Simplified Chinese.
LANGID ChineseLanguage() {
  const LANGID user = ::GetUserDefaultUILanguage();
  return PRIMARYLANGID(user) == LANG_CHINESE ? user : MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
}

}  // namespace

std::optional<TCommonReason> CommonReasonOf(int64_t code) {
  // The failures a user meets in an install, in the words the POSIX build uses, so that
  // a message reads the same whichever system printed it.
  switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return TCommonReason::NoSuchFile;
    case ERROR_ACCESS_DENIED: return TCommonReason::AccessDenied;
    case ERROR_WRITE_PROTECT: return TCommonReason::ReadOnlyFileSystem;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return TCommonReason::Busy;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return TCommonReason::Exists;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return TCommonReason::NoSpace;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return TCommonReason::NoMemory;
    case ERROR_DIRECTORY: return TCommonReason::NotFolder;
    case ERROR_DIR_NOT_EMPTY: return TCommonReason::NotEmpty;
    case ERROR_FILENAME_EXCED_RANGE: return TCommonReason::NameTooLong;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return TCommonReason::InvalidArgument;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return TCommonReason::InputOutput;
    default: return std::nullopt;
  }
}

std::string SystemReasonText(int64_t code, TLanguage language) {
  const DWORD error = static_cast<DWORD>(code);
  const std::optional<TCommonReason> common = CommonReasonOf(code);
  if (language == TLanguage::English) {
    if (common) return std::string(CommonReasonText(*common, language));
    std::string text = MessageText(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (text.empty()) text = MessageText(error, 0);
    return text.empty() ? UnknownSystemErrorText(code, language) : text;
  }
  // Under Wine, or on a system without the Chinese language pack, there may be no Chinese
  // text: then the catalogue's words.
  std::string text = MessageText(error, ChineseLanguage());
  if (!text.empty() && !HasLatinLetter(text)) return text;
  if (common) return std::string(CommonReasonText(*common, language));
  return UnknownSystemErrorText(code, language);
}

}  // namespace zar
