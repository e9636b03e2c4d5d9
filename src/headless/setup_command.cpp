/*
 * Decides what the command line asks for. No arguments, or a parse that leaves the window mode,
 * returns nothing so that the caller opens the window. Help prints the usage and returns 0, and
 * silent mode opens the log and runs the silent setup. A command line that does not parse prints
 * its reason and the usage to standard error and returns kExitFailed.
 */
#include "headless/setup_command.h"

#include <iostream>
#include <memory>

#include "desktop/desktop.h"
#include "headless/setup_arguments.h"
#include "headless/silent_log.h"
#include "headless/silent_setup.h"
#include "install/install_run.h"
#include "package/run_messages.h"
#include "platform/console.h"

namespace zar {

namespace {

// No window, no display needed: messages go to the log file and to standard error.
int RunSilent(const TSetupArguments& arguments) {
  std::unique_ptr<TSilentLog> log;
  // A log file that cannot be made ends the run before anything is installed.
  try {
    log = std::make_unique<TSilentLog>(arguments.Log, &std::cerr);
  } catch (const std::exception& error) {
    std::cerr << RunFailureText(error) << '\n';
    return kExitFailed;
  }
  const std::unique_ptr<IDesktop> desktop = MakePlatformDesktop();
  return RunSilentSetup(arguments, *log, *desktop);
}

}  // namespace

std::optional<int> RunSetupCommand(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const TConsoleSession console;
  try {
    const TSetupArguments arguments = ParseSetupArguments(args);
    if (arguments.Mode == TSetupMode::Help) {
      std::cout << SetupUsageText();
      return 0;
    }
    if (arguments.Mode == TSetupMode::Silent) return RunSilent(arguments);
  } catch (const ESetupUsage& error) {
    std::cerr << error.what() << '\n' << SetupUsageText();
    return kExitFailed;
  }
  // The parsed mode is Window, so the caller opens the window.
  return std::nullopt;
}

}  // namespace zar
