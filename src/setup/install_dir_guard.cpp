/*
 * Throws for package paths that may not be written, and for folders below the install directory
 * that are symbolic links. TLinkedFolderCheck keeps every prefix it has examined across calls.
 */
#include "setup/install_dir_guard.h"

#include <string_view>

#include "formats/path_components.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace zar {

void RefuseUnsafePath(const std::string& path) { throw Exception("Unsafe path in the package: \"" + path + "\""); }

void TLinkedFolderCheck::Refuse(const std::string& relative) {
  std::string path = installDir_;
  for (const std::string_view part : PathComponents(relative)) {
    // Empty parts from doubled or leading separators add no level.
    if (part.empty()) continue;
    path = JoinPath(path, std::string(part));
    // The link test runs only when seen_ takes the prefix as new. For example, "a\b\x" and then
    // "a\b\y" test "a" and "a\b" once.
    if (seen_.insert(path).second && IsSymbolicLink(path))
      throw Exception("The install directory holds a link: \"" + path + "\"");
  }
}

}  // namespace zar
