#pragma once
// Starting a program that outlives nobody's interest: no shell, no waiting, no zombie.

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

}  // namespace zar
