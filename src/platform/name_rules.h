#pragma once
// What this system can hold as a file name and as a path. Packages are written on one
// system and installed on another, so a name that one takes may be a device, a second
// spelling of another file, or simply too long on the other.

#include <string>
#include <string_view>

namespace zar {

// Whether name (one component, UTF-8, no separator) is stored as itself: not empty, not
// "." or "..", within the system's length for a name, and on Windows no device (CON,
// NUL, COM1, "nul.txt", "Aux .log"…), none of <>:"|?* or a control character, and no
// trailing "." or blank that the system would drop.
bool NameFitsSystem(std::string_view name);
// Whether a path this long (UTF-8) can be opened at all.
bool PathFitsSystem(std::string_view path);
// The same key for two names that this system takes for one file: the name itself, or
// on Windows the name in capitals.
std::string NameKey(std::string_view name);

}  // namespace zar
