#include "setup/unsafe_path.h"

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace zar {

void RefuseUnsafePath(const std::string& path) { throw Exception("安装包中的路径不安全：\"" + path + "\""); }

void TLinkedFolderCheck::Refuse(const std::string& relative) {
  std::string path = installDir_;
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string::npos) end = relative.size();
    if (end > start) {
      path = JoinPath(path, relative.substr(start, end - start));
      if (seen_.insert(path).second && IsSymbolicLink(path))
        throw Exception("安装目录中有链接：\"" + path + "\"");
    }
    start = end + 1;
  }
}

}  // namespace zar
