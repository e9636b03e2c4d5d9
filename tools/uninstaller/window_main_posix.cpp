// The uninstaller's window for the POSIX desktops: the question, a bar while the install is
// removed by its record, and the result. The uninstaller, free of Qt, starts it beside
// its own file when it was started without a terminal but with a display.
//
// usage: zar-uninstall-window --dir DIR
// Exit codes: 0 removed, 1 an error or files kept, 2 no answer or a bad command line.

#include <iostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "uninstall_window_start.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = zar::ProgramArguments(argc, argv);
  if (args.size() != 2 || args[0] != "--dir" || args[1].empty()) {
    std::cerr << "usage: zar-uninstall-window --dir DIR" << std::endl;
    return 2;
  }
  // Qt is handed no arguments of its own.
  int qtArgc = argc > 0 ? 1 : 0;
  return zar::RunUninstallWindow(qtArgc, argv, args[1]);
}
