#pragma once
// Writing a file that readers must never see half written.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace zar {

// Writes bytes to a new hidden file beside path, created with mode (less the umask),
// flushes it to disk and renames it over path. On failure the temporary file is
// removed, path keeps what it held, and EInOutError names path.
void ReplaceFileAtomic(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace zar
