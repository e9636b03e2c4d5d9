/*
 * Runs the uninstall of the folder given by --dir through the platform desktop and echoes each log
 * line to stdout. It then writes one notice line on stderr for each path in the result's kept
 * list.
 */
#include "uninstall_command.h"

#include <iostream>

#include "desktop/desktop.h"
#include "dir_options.h"
#include "installed/uninstall_run.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr char kUsage[] = "usage: zar uninstall --dir DIR [--jobs N]";

}  // namespace

int RunUninstallCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) {
    std::cout << kUsage << '\n';
    return 0;
  }
  const TDirOptions options = ParseDirOptions(args, kUsage);
  const std::unique_ptr<IDesktop> desktop = MakePlatformDesktop();
  TUninstallOptions uninstall;
  uninstall.Jobs = options.Jobs;
  uninstall.OnLog = [](const std::string& line) { std::cout << line << '\n'; };
  const TUninstallResult result = RunUninstall(options.Dir, *desktop, uninstall);
  // stdout is flushed before the stderr notices so that the log lines come out first.
  std::cout.flush();
  for (const std::string& path : result.Kept) std::cerr << "提示：文件已被修改，已保留：" << path << '\n';
  // Kept files alone are enough to make the exit code 1 whenever the result is not Complete().
  return result.Complete() ? 0 : 1;
}

}  // namespace zar
