#pragma once

#include <string>
#include <vector>

namespace zar {

// zar uninstall --dir DIR [--jobs N]: removes the install in DIR by its record, the log
// lines on stdout. 0 when everything recorded is gone; 1 when files the user changed were
// kept (each named on stderr), a recorded path was refused or something could not be
// removed.
int RunUninstallCommand(const std::vector<std::string>& args);

}  // namespace zar
