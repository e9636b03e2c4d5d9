#pragma once
// Writing the setup-data files into the shared temporary folder, where other users may
// have put files or links of the same name first.

#include <string>
#include <string_view>

namespace zar {

// Creates path or replaces its content with bytes. Outside Windows the file is opened
// without following a symbolic link and is refused, before anything is truncated, when
// it is no regular file, belongs to another user or has further hard links. Throws
// EInOutError naming path for a refusal and for every failed write.
void WriteSharedTempFile(const std::string& path, std::string_view bytes);

}  // namespace zar
