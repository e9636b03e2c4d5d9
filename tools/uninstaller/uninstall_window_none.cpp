// A build without Qt has no window: the uninstaller asks only on a terminal.
#include "uninstall_window_start.h"

namespace zar {

bool UninstallWindowPossible() { return false; }

int RunUninstallWindow(int, char**, const std::string&) { return 2; }

}  // namespace zar
