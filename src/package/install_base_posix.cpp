#include "package/install_base.h"

#include "platform/system_folders.h"

namespace zar {

std::string InstallDirPrefix() {
  std::string home = HomeDirectory();
  while (!home.empty() && home.back() == '/') home.pop_back();
  return home + "/MyProgram/";
}

}  // namespace zar
