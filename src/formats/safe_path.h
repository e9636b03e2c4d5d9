#pragma once
// Names and relative paths that come from a package must stay inside the folder they
// are joined to.

#include <string_view>

namespace zar {

// True when the text is absolute ("/", "\"), carries a drive letter ("C:") or has a ".."
// component; "\" and "/" both separate components.
bool EscapesFolder(std::string_view relative);
// True when every component is empty or "." (blanks around them count as nothing): the
// text names the folder it is joined to itself.
bool LeadsNowhere(std::string_view relative);
// True when the text holds a path separator ("\" or "/").
bool HasPathSeparator(std::string_view name);

}  // namespace zar
