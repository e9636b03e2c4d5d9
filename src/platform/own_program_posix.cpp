/*
 * Reads the program's path from the /proc/self/exe link.
 */
#include "platform/own_program.h"

#include <unistd.h>

#include <vector>

namespace zar {

std::string OwnProgramPath() {
  std::vector<char> path(4096);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    // readlink cuts a long path silently, so a result that fills the buffer doubles it and reads
    // again.
    if (static_cast<size_t>(length) < path.size()) return std::string(path.data(), static_cast<size_t>(length));
    path.resize(path.size() * 2);
  }
}

}  // namespace zar
