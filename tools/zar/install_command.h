#pragma once
// zar install [--package FILE] [--dir DIR] [--type single|client|server]... [--jobs N]
// [--no-start]: the unattended install of the package FILE (default: myzib.dat in the
// current directory), through the same start-up and install run as the wizard window.
// --no-start makes the autostart entry without starting its program.

#include <string>
#include <vector>

namespace zar {

// 0 when the run ended normally, 1 when it ended early with a message (printed on
// stderr). Throws EUsageError for a command line it cannot use, including a type the
// package does not offer; other errors of the run propagate with their message.
int RunInstallCommand(const std::vector<std::string>& args);

}  // namespace zar
