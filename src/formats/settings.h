#pragma once
// Settings lines: free text lines of which some carry a key ("安装目录=" …) and a value.

#include <string>
#include <string_view>

namespace zar {

inline constexpr std::string_view kKeyInstallDir = "安装目录=";
inline constexpr std::string_view kKeyProjectName = "项目名称=";
inline constexpr std::string_view kKeyDesktopShortcut = "桌面快捷=";
inline constexpr std::string_view kKeyStartMenu = "开始菜单=";
inline constexpr std::string_view kKeyAutostart = "自启动=";

// Removes every character with a code from 0 to 32 from both ends.
std::string Trim(std::string_view text);
// The text after the line's first "=" (a full-width "＝" counts), trimmed; empty without one.
std::string ValueAfterEquals(std::string_view line);
// The text before / after the first "-" (an em dash "—" counts), trimmed; both are empty
// when the text has no dash.
std::string TextBeforeDash(std::string_view text);
std::string TextAfterDash(std::string_view text);
// Whether key occurs anywhere in line, byte for byte.
inline bool HasKey(std::string_view line, std::string_view key) {
  return line.find(key) != std::string_view::npos;
}

}  // namespace zar
