#pragma once
// The path rules that differ between Windows and the other systems: the separator, the
// proposed install directory, the temporary folder and the current directory. Packages
// are written with Windows paths; elsewhere "\" counts as a separator too, so that such
// a package installs the same.

#include <string>
#include <string_view>

namespace zar {

#ifdef _WIN32
inline constexpr char kPathDelim = '\\';
#else
inline constexpr char kPathDelim = '/';
#endif

// Whether c separates path components here ("\" on Windows, "\" or "/" elsewhere).
bool IsPathDelim(char c);
// dir, the separator, name.
std::string JoinPath(std::string_view dir, std::string_view name);
// "\" becomes "/" outside Windows; on Windows the text is returned unchanged.
std::string ToNativeSeparators(std::string_view path);
// The text without one trailing separator, when it ends in one.
std::string WithoutTrailingDelim(std::string_view path);

// What the install directory proposal starts with: "C:\MyProgram\" on Windows, the
// user's home directory + "/MyProgram/" elsewhere.
std::string InstallDirPrefix();
// The system's temporary folder as it reports it (Windows: GetTempPathA, converted from
// the ANSI code page; elsewhere $TMPDIR, else "/tmp"). May be empty on Windows.
std::string SystemTempPath();
// The temporary folder used when the system reports none.
std::string FallbackTempPath();
// The process's current working directory, in UTF-8. EInOutError when it is gone.
std::string CurrentDirectory();

}  // namespace zar
