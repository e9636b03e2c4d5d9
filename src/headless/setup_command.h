#pragma once
// The setup program's command line, as far as it needs no window: --help prints the
// usage, --silent installs (see silent_setup.h), a bad command line says what is wrong.

#include <optional>
#include <string>
#include <vector>

namespace zar {

// The exit code of what the command line asked for, or none when the window is to open
// (no arguments).
std::optional<int> RunSetupCommand(const std::vector<std::string>& args);

}  // namespace zar
