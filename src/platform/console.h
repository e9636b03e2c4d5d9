#pragma once
// The console a command-line program talks to: its arguments, its output encoding and
// whether a person watches standard error. Texts are UTF-8 on every system.

#include <string>
#include <vector>

namespace zar {

// The arguments after the program's name, as UTF-8. On Windows they are taken from the
// wide command line, since argv holds them in the ANSI code page, which loses every
// character outside it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// For as long as it lives, standard output and error take the program's bytes as they
// are ("\n" stays "\n"), and a console shows the UTF-8 that the program writes and
// understands the terminal's control sequences (Windows); elsewhere nothing changes.
class TConsoleSession {
 public:
  TConsoleSession();
  // Gives the console back as it was found.
  ~TConsoleSession();
  TConsoleSession(const TConsoleSession&) = delete;
  TConsoleSession& operator=(const TConsoleSession&) = delete;

 private:
  unsigned outputCodePage_ = 0;
  unsigned long errorMode_ = 0;
  bool restoreErrorMode_ = false;
  void (*previousPipeAction_)(int) = nullptr;  // what SIGPIPE did before (POSIX)
};

// Standard error is a terminal that draws control sequences ("\r", "\033[K").
bool StderrIsTerminal();

// Someone may read standard output as it is written: a terminal, a pipe, a socket; not a
// file on a disk or a device that takes bytes away, as /dev/null.
bool StdoutIsWatched();

}  // namespace zar
