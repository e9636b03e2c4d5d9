#pragma once
// File and folder names that every system the packages install on can hold.

#include <string_view>

namespace zar {

// Whether name is one path component that Windows can hold too: not empty, not "." or
// "..", no control character and none of < > : " / \ | ? *, no trailing dot or blank,
// and no device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension).
bool IsPortableName(std::string_view name);

}  // namespace zar
