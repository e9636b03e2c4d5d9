// The setup program: installs the package myzib.dat from the current directory (or the
// one it carries, or the one beside it). With --silent it installs without a window and
// needs no Qt; otherwise it starts the wizard window, setup-window beside this program,
// hands it the package it found and returns its exit code: 0 after an install, 1 when
// start-up or the install failed or the window cannot be shown, 2 when the user ended it
// without installing or stopped the install.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "headless/setup_command.h"
#include "platform/console.h"
#include "platform/memory_reuse.h"
#include "platform/own_program.h"
#include "platform/paths.h"
#include "platform/spawn.h"
#include "platform/system_reason.h"
#include "package/setup_data.h"
#include "install/install_run.h"

namespace {

constexpr char kWindowProgram[] = "setup-window";
// What a dynamic loader ends a program with when it cannot load it (a library missing).
constexpr int kNotLoaded = 127;
constexpr char kSilentHint[] = "不带窗口的安装不需要它，也不需要 Qt：setup --silent（setup --help 列出选项）";

// The window program beside this one, on the package this program found: its exit code,
// or kExitFailed with the reason when it cannot be started or loaded.
int RunWindow() {
  const std::string own = zar::OwnProgramPath();
  const std::string window = zar::JoinPath(own.empty() ? "." : zar::ParentFolder(own), kWindowProgram);
  const zar::TProgramEnd end = zar::RunProgram({window, "--package", zar::DefaultPackagePath()});
  if (!end.Started) {
    std::cerr << "不能打开安装向导窗口：找不到窗口程序\"" << window << "\"（"
              << zar::SystemReasonText(end.ReasonCode, zar::TLanguage::Chinese) << "）。" << kSilentHint
              << '\n';
    return zar::kExitFailed;
  }
  if (end.ExitCode == kNotLoaded) {
    std::cerr << "不能打开安装向导窗口：窗口程序\"" << window
              << "\"无法载入，本机缺少它需要的 Qt 6 运行库（缺少的库见上一行）。" << kSilentHint << '\n';
    return zar::kExitFailed;
  }
  return end.ExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  zar::KeepFreedMemory();
  if (const std::optional<int> code = zar::RunSetupCommand(zar::ProgramArguments(argc, argv))) return *code;
  return RunWindow();
}
