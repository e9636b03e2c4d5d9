#pragma once
// What a package means: the setup-data entries, the settings keys, and the columns and
// groups of the file table. The formats below know only texts and grids.

#include <cstdint>
#include <string_view>

namespace zar {

// The setup-data entries of the archive.
inline constexpr char kNotesEntry[] = "read1.txt";
inline constexpr char kSettingsEntry[] = "read3.txt";
inline constexpr char kFileTableEntry[] = "filelist.tcb";

// The uninstaller that a package with Start-menu shortcuts carries, at the top of the
// install directory: the uninstall shortcut starts it, an update keeps it current.
inline constexpr char kUninstallProgram[] = "uninstall.exe";

// The settings keys, each found anywhere in a line.
inline constexpr std::string_view kKeyInstallDir = "安装目录=";
inline constexpr std::string_view kKeyProjectName = "项目名称=";
inline constexpr std::string_view kKeyVersion = "版本=";
inline constexpr std::string_view kKeyDesktopShortcut = "桌面快捷=";
inline constexpr std::string_view kKeyStartMenu = "开始菜单=";
inline constexpr std::string_view kKeyAutostart = "自启动=";

// The file table's columns. The package fills 1 to 3; start-up adds two empty columns
// that the install run fills with 4 and 5.
inline constexpr int32_t kGroupCol = 1;
inline constexpr int32_t kPackageFileCol = 2;
inline constexpr int32_t kSubdirCol = 3;
inline constexpr int32_t kFileNameCol = 4;
inline constexpr int32_t kDestinationCol = 5;
inline constexpr int32_t kAddedColumns = 2;

// The groups of column 1: always installed, for the network client, for the server.
inline constexpr char kCommonGroup[] = "公共组";
inline constexpr char kClientGroup[] = "客户端";
inline constexpr char kServerGroup[] = "服务端";

}  // namespace zar
