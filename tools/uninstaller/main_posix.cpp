// The uninstaller a package carries as its uninstall.exe, for the POSIX desktops: it
// removes the install it lies in (or the one --dir names) by the install record, after a
// question on the terminal, and says what it kept. Started without a terminal but with a
// display (the uninstall shortcut), it asks and answers in a small window instead.
//
// usage: zar-uninstall [--dir DIR] [--yes]
// Exit codes: 0 removed, 1 an error or files kept, 2 a bad command line or no answer.

#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/own_program.h"
#include "platform/paths.h"
#include "installed/uninstall_run.h"
#include "uninstall_window_start.h"

namespace {

constexpr char kUsage[] = "usage: zar-uninstall [--dir DIR] [--yes]";

struct TOptions {
  std::string Dir;
  bool Yes = false;
};

bool ParseOptions(const std::vector<std::string>& args, TOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--yes") {
      options.Yes = true;
    } else if (args[i] == "--dir" && i + 1 < args.size() && !args[i + 1].empty() && options.Dir.empty()) {
      options.Dir = args[++i];
    } else {
      return false;
    }
  }
  if (options.Dir.empty()) options.Dir = zar::ParentFolder(zar::OwnProgramPath());
  return !options.Dir.empty();
}

bool Confirmed(const std::string& title) {
  std::cout << "确定要卸载\"" << title << "\"吗？(y/N) " << std::flush;
  std::string answer;
  std::getline(std::cin, answer);
  return answer == "y" || answer == "Y" || answer == "是";
}

}  // namespace

int main(int argc, char** argv) {
  const zar::TConsoleSession console;
  TOptions options;
  if (!ParseOptions(zar::ProgramArguments(argc, argv), options)) {
    std::cerr << kUsage << std::endl;
    return 2;
  }
  if (!options.Yes && ::isatty(STDIN_FILENO) == 0 && zar::UninstallWindowPossible())
    return zar::RunUninstallWindow(argc, argv, options.Dir);
  try {
    const std::string title = zar::InstalledTitle(options.Dir);
    if (!options.Yes) {
      // Nobody to ask: a removal nobody agreed to is never made.
      if (::isatty(STDIN_FILENO) == 0) {
        std::cerr << "没有可以回答的终端：请在终端中运行卸载程序，或加 --yes" << std::endl;
        return 2;
      }
      if (!Confirmed(title.empty() ? options.Dir : title)) return 2;
    }
    const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
    zar::TUninstallOptions uninstall;
    uninstall.OnLog = [](const std::string& line) { std::cout << line << '\n'; };
    const zar::TUninstallResult result = zar::RunUninstall(options.Dir, *desktop, uninstall);
    if (result.Complete()) {
      std::cout << "卸载完成" << std::endl;
      return 0;
    }
    std::cout << "卸载完成，下列文件未删除：" << '\n';
    for (const std::string& path : result.Kept) std::cout << "  " << path << "（已被修改）\n";
    for (const std::string& path : result.Refused) std::cout << "  " << path << "（路径不安全）\n";
    for (const std::string& path : result.Failed) std::cout << "  " << path << "（不能删除）\n";
    std::cout.flush();
    return 1;
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << zar::ErrorMessage(error, zar::TLanguage::Chinese) << std::endl;
    return 1;
  }
}
