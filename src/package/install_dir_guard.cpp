#include "package/install_dir_guard.h"

#include <string_view>

#include "formats/path_components.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace zar {

void RefuseUnsafePath(const std::string& path) { throw Exception("安装包中的路径不安全：\"" + path + "\""); }

void TLinkedFolderCheck::Refuse(const std::string& relative) {
  std::string path = installDir_;
  uint32_t folder = 0;
  for (const std::string_view name : PathComponents(relative)) {
    if (name.empty()) continue;
    path = JoinPath(path, name);
    const auto [found, added] =
        seen_.try_emplace(std::to_string(folder) + "/" + std::string(name), static_cast<uint32_t>(seen_.size() + 1));
    if (added && IsSymbolicLink(path)) throw Exception("安装目录中有链接：\"" + path + "\"");
    folder = found->second;
  }
}

}  // namespace zar
