#pragma once
// Texts that older Chinese Windows editors save: GB18030 (of which GBK and GB2312 are
// parts), read through the system's own converter.

#include <optional>
#include <string>
#include <string_view>

namespace zar {

// The UTF-8 of a GB18030 text; nullopt when a byte sequence in it is no GB18030.
// EInOutError "Cannot convert text from GB18030: reason" when the system has no converter.
std::optional<std::string> Gb18030ToUtf8(std::string_view bytes);

}  // namespace zar
