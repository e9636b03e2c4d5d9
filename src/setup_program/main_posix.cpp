// The setup program: installs the package myzib.dat from the current directory (or the
// one it carries, or the one beside it). With --silent it installs without a window and
// needs no Qt; otherwise it starts the wizard window, setup-window beside this program,
// hands it the package it found and returns its exit code: 0 after an install, 1 when
// start-up or the install failed or the window cannot be shown, 2 when the user ended it
// without installing or stopped the install.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "platform/console.h"
#include "platform/memory_reuse.h"
#include "platform/own_program.h"
#include "platform/paths.h"
#include "platform/spawn.h"
#include "platform/system_reason.h"
#include "package/run_messages.h"
#include "headless/setup_arguments.h"
#include "headless/silent_log.h"
#include "headless/silent_setup.h"
#include "package/setup_data.h"
#include "install/install_run.h"

namespace {

constexpr char kWindowProgram[] = "setup-window";
// What a dynamic loader ends a program with when it cannot load it (a library missing).
constexpr int kNotLoaded = 127;
constexpr char kSilentHint[] = "不带窗口的安装不需要它，也不需要 Qt：setup --silent（setup --help 列出选项）";

// No window, no display needed: messages go to the log file and to standard error.
int RunSilent(const zar::TSetupArguments& arguments) {
  std::unique_ptr<zar::TSilentLog> log;
  try {
    log = std::make_unique<zar::TSilentLog>(arguments.Log, &std::cerr);
  } catch (const std::exception& error) {
    std::cerr << zar::RunFailureText(error) << '\n';
    return zar::kExitFailed;
  }
  const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
  return zar::RunSilentSetup(arguments, *log, *desktop);
}

// The window program beside this one, on the package this program found: its exit code,
// or kExitFailed with the reason when it cannot be started or loaded.
int RunWindow() {
  const std::string own = zar::OwnProgramPath();
  const std::string window = zar::JoinPath(own.empty() ? "." : zar::ParentFolder(own), kWindowProgram);
  const zar::TProgramEnd end = zar::RunProgram({window, "--package", zar::DefaultPackagePath()});
  if (!end.Started) {
    std::cerr << "不能打开安装向导窗口：找不到窗口程序\"" << window << "\"（" << zar::SystemReasonText(end.ReasonCode, zar::TLanguage::Chinese) << "）。" << kSilentHint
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
  const std::vector<std::string> args = zar::ProgramArguments(argc, argv);
  if (!args.empty()) {
    const zar::TConsoleSession console;
    try {
      const zar::TSetupArguments arguments = zar::ParseSetupArguments(args);
      if (arguments.Mode == zar::TSetupMode::Help) {
        std::cout << zar::SetupUsageText();
        return 0;
      }
      if (arguments.Mode == zar::TSetupMode::Silent) return RunSilent(arguments);
    } catch (const zar::ESetupUsage& error) {
      std::cerr << error.what() << '\n' << zar::SetupUsageText();
      return zar::kExitFailed;
    }
  }
  return RunWindow();
}
