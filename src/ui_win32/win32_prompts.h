#pragma once
// The modal questions of the Windows window: message boxes, the folder picker and the
// general error report.

#include <string>

#include "platform/win32_text.h"

namespace zar {

inline constexpr char kMessageCaption[] = "提示";
inline constexpr char kQuitQuestion[] = "您确实要退出安装程序吗？";
inline constexpr char kStopInstallQuestion[] = "安装尚未完成，确定要中断安装吗？";

// MessageBoxW with UTF-8 texts; the number of the pressed button.
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);
// The shell's folder picker, no title, no initial folder; "" when cancelled.
std::string SelectDirectory(HWND owner);
// Tells of an error that left a handler, captioned with the window's title: true to go
// on with the state as the error left it, false to end the program.
bool ReportError(HWND owner, const std::string& message);

}  // namespace zar
