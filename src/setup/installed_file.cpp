#include "setup/installed_file.h"

#include "platform/atomic_file.h"

namespace zar {

bool LooksExecutable(std::string_view content) {
  return content.starts_with("\x7F" "ELF") || content.starts_with("#!");
}

void WriteInstalledFile(const std::string& path, std::string_view bytes) {
  WriteFileAtomic(path, bytes, TWriteOptions{.Executable = LooksExecutable(bytes)});
}

}  // namespace zar
