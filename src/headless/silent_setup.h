#pragma once
// Setup without a window: the same start-up, package check, install run, undo and exit
// codes as the wizard, every message written to the log instead of a box.

#include <functional>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "headless/setup_arguments.h"
#include "headless/silent_log.h"

namespace zar {

struct TSilentRun {
  // "single", "client", "server"; none: the types start-up ticks (a package that offers
  // only the single machine).
  std::vector<std::string> Types = {};
  // The install directory; empty: the one the package proposes.
  std::string Dir = {};
  // The package; empty: myzib.dat in the current directory.
  std::string Package = {};
  // Each line of the install log, as the window's log shows it, and every message that a
  // window would show in a box.
  std::function<void(const std::string&)> Log = {};
  // Asked between two files (and while the package is checked): true stops the run,
  // which is then undone.
  std::function<bool()> StopRequested = {};
  // Threads that unpack, as the install run takes them.
  int Jobs = 0;
  // The lines for whoever collects the logs of many machines: when and what the run began
  // with, and how it ended (see fleet_lines.h). None when empty.
  std::function<void(const std::string&)> Record = {};
};

// Runs the whole setup and returns the program's exit code: kExitInstalled,
// kExitFailed (start-up, the check or the install failed, or the run ended with a
// message such as a type the package does not offer), kExitCancelled (stopped).
int RunSilentSetup(const TSilentRun& run, IDesktop& desktop);

// The silent setup of a parsed command line, every line and message into log. Ctrl+C and
// SIGTERM (on Windows also Ctrl+Break and the close of the console it was started from)
// stop the run between two files; it is undone before the end.
int RunSilentSetup(const TSetupArguments& arguments, TSilentLog& log, IDesktop& desktop);

}  // namespace zar
