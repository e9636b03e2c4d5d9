#include "platform/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace zar {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// Terminals here take the bytes as they come. A reader that goes away early ("| head -1")
// must not end the program half-way through its work: with SIGPIPE ignored a write to
// the dead pipe fails instead, the stream stops taking output, and the work goes on.
TConsoleSession::TConsoleSession() { previousPipeAction_ = ::signal(SIGPIPE, SIG_IGN); }
TConsoleSession::~TConsoleSession() {
  if (previousPipeAction_ != SIG_ERR) ::signal(SIGPIPE, previousPipeAction_);
}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool StdoutIsWatched() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0) return true;
  if (S_ISREG(status.st_mode)) return false;
  return !S_ISCHR(status.st_mode) || ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace zar
