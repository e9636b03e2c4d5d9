/*
 * Throws for unsafe package paths; TLinkedFolderCheck walks each relative path below installDir_
 * and tests only the folders it has not met before for being symbolic links.
 */
#include "setup/unsafe_path.h"

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace zar {

void RefuseUnsafePath(const std::string& path) { throw Exception("安装包中的路径不安全：\"" + path + "\""); }

void TLinkedFolderCheck::Refuse(const std::string& relative) {
  std::string path = installDir_;
  uint32_t folder = 0;
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string::npos) end = relative.size();
    // Empty names from doubled or leading separators are skipped.
    if (end > start) {
      const std::string_view name(relative.data() + start, end - start);
      path = JoinPath(path, name);
      // Keys are parent id plus name, with 0 for installDir_: "a/b" adds "0/a"→1 and "1/b"→2, then
      // "a/c" finds "0/a" unchecked and adds "1/c"→3.
      const auto [found, added] = seen_.try_emplace(std::to_string(folder) + "/" + std::string(name),
                                                    static_cast<uint32_t>(seen_.size() + 1));
      if (added && IsSymbolicLink(path)) throw Exception("安装目录中有链接：\"" + path + "\"");
      folder = found->second;
    }
    start = end + 1;
  }
}

}  // namespace zar
