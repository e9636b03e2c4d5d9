#pragma once
// The install run's failures as the window and the install log show them: in Chinese,
// naming the file, folder or entry, with the system's own reason.

#include <exception>
#include <string>

#include "platform/errors.h"

namespace zar {

// A folder of the install that cannot be made: "不能创建安装目录" and the folder unquoted,
// as the message for the install directory itself names it, then "：" and the reason.
inline constexpr TInOutPunctuation kInstallFolderPunctuation{"", "："};

// The text for error: an entry that could not be unpacked, a file or folder that could
// not be read, written, made or removed, each in the catalogue's Chinese; any other
// error's text as it is.
std::string RunFailureText(const std::exception& error);

}  // namespace zar
