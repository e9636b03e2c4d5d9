#include "platform/console.h"

#include <unistd.h>

namespace zar {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// Terminals here take the bytes as they come.
TConsoleSession::TConsoleSession() = default;
TConsoleSession::~TConsoleSession() = default;

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace zar
