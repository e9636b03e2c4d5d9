#pragma once
// The operating system's reason for a failure, from its error code, in the reader's
// language. One implementation per platform.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/error_catalogue.h"

namespace zar {

// The words of the system's error code (errno, or a Windows error code) in language: the
// system's own where it has them in that language (the C library's translations where
// installed, Windows' message tables), else the catalogue's words for the common failures,
// else UnknownSystemErrorText. A Chinese text never holds a Latin letter.
std::string SystemReasonText(int64_t code, TLanguage language);

// The catalogue's kind for the system's error code, when it is one of the common failures.
std::optional<TCommonReason> CommonReasonOf(int64_t code);

}  // namespace zar
