/*
 * Writes one unpacked package file atomically, asking for the executable bits whenever its bytes
 * look executable.
 */
#include "setup/installed_file.h"

#include "platform/atomic_file.h"

namespace zar {

void WriteInstalledFile(const std::string& path, std::string_view bytes) {
  WriteFileAtomic(path, bytes, TWriteOptions{.Executable = LooksExecutable(bytes)});
}

}  // namespace zar
