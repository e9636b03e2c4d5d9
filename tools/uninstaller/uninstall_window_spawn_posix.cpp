// The uninstaller's window as a program of its own, for the uninstaller free of Qt: started
// beside the uninstaller's file, by its name with "-window" after it (uninstall.exe →
// uninstall-window, zar-uninstall → zar-uninstall-window), on the same install directory.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/own_program.h"
#include "platform/paths.h"
#include "platform/spawn.h"
#include "platform/system_reason.h"
#include "uninstall_window_start.h"

namespace zar {

namespace {

// What a dynamic loader ends a program with when it cannot load it (a library missing).
constexpr int kNotLoaded = 127;
constexpr int kExitError = 1;
constexpr char kWithoutWindow[] = "在终端中运行卸载程序，或加 --yes，都不需要它，也不需要 Qt";

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

std::string WindowProgram() {
  const std::string own = OwnProgramPath();
  std::string name = BaseName(own);
  if (name.ends_with(".exe")) name.resize(name.size() - 4);
  return JoinPath(own.empty() ? "." : ParentFolder(own), name + "-window");
}

}  // namespace

bool UninstallWindowPossible() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") || EnvironmentSet("QT_QPA_PLATFORM");
}

int RunUninstallWindow(int, char**, const std::string& installDir) {
  const std::string window = WindowProgram();
  const TProgramEnd end = RunProgram({window, "--dir", installDir});
  if (!end.Started) {
    std::cerr << "不能打开卸载窗口：找不到窗口程序\"" << window << "\"（" << SystemReasonText(end.ReasonCode, TLanguage::Chinese) << "）。" << kWithoutWindow
              << std::endl;
    return kExitError;
  }
  if (end.ExitCode == kNotLoaded) {
    std::cerr << "不能打开卸载窗口：窗口程序\"" << window << "\"无法载入，本机缺少它需要的 Qt 6 运行库（缺少的库见上一行）。"
              << kWithoutWindow << std::endl;
    return kExitError;
  }
  return end.ExitCode;
}

}  // namespace zar
