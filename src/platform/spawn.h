#pragma once
// Starting programs: one that outlives nobody's interest (no shell, no waiting, no zombie),
// and one whose end the caller waits for.

#include <cstdint>
#include <string>
#include <vector>

namespace zar {

// Starts args[0] with the argument list args. POSIX: through posix_spawn, in a session of
// its own, standard input and output on /dev/null, standard error shared, default signal
// handling and an empty signal mask; a background thread reaps the child when it ends.
// Windows: through CreateProcessW, detached from the console, inheriting no handle, the
// arguments quoted as the C runtime splits them. args[0] is taken as a path, or, when
// searchPath is set and it holds no separator, looked up in PATH. Returns at once. False
// when the program could not be started (missing, not executable, no interpreter, not
// an executable format). Throws std::system_error only when no reaping thread can be
// made; the program runs then all the same.
bool SpawnDetached(const std::vector<std::string>& args, bool searchPath);

// How a program that RunProgram started ended.
struct TProgramEnd {
  bool Started = false;    // false: it could not be started, and ReasonCode says why
  int ExitCode = 0;        // its exit code; POSIX: 128 + the signal's number when one ended it
  int64_t ReasonCode = 0;  // the system's error code (errno, or a Windows error code) when it
                           // was not started, worded by SystemReasonText in the reader's language
};

// Starts args[0] (a path, not looked up in PATH) with the argument list args, in the
// current folder, with this program's environment and standard input, output and error,
// and waits for its end. POSIX: SIGINT and SIGQUIT, which a terminal sends to both
// programs, are ignored here meanwhile; SIGTERM and SIGHUP sent to this program are
// passed on to it. Windows: through CreateProcessW, inheriting no handle. A program that
// the dynamic loader cannot load counts as started: it ends with the loader's code (127
// on POSIX systems).
TProgramEnd RunProgram(const std::vector<std::string>& args);

}  // namespace zar
