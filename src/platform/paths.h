#pragma once
// Path texts. Packages are written with Windows paths; elsewhere "\" counts as a separator
// too, so that such a package installs the same, and on Windows "/" counts as the system
// itself takes it. Paths are UTF-8 texts throughout.

#include <string>
#include <string_view>

namespace zar {

// The separator this system joins paths with.
extern const char kPathDelim;

// Whether c separates path components: "\" or "/" on every system.
bool IsPathDelim(char c);
// Whether path names one place whatever the current directory: "/..." here, a drive
// letter with its separator ("C:\...") or a network share ("\\server\...") on Windows.
bool IsAbsolutePath(std::string_view path);
// dir, the separator, name.
std::string JoinPath(std::string_view dir, std::string_view name);
// Every separator written as this system's own.
std::string ToNativeSeparators(std::string_view path);
// The text without one trailing separator, when it ends in one.
std::string WithoutTrailingDelim(std::string_view path);
// Everything before the last separator ("" when there is none).
std::string ParentFolder(std::string_view path);
// Everything after the last separator (the whole text when there is none).
std::string BaseName(std::string_view path);

}  // namespace zar
