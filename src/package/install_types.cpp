#include "package/install_types.h"

namespace zar {

std::optional<size_t> InstallTypeIndex(std::string_view name) {
  for (size_t i = 0; i < kInstallTypeNames.size(); ++i) {
    if (kInstallTypeNames[i] == name) return i;
  }
  return std::nullopt;
}

}  // namespace zar
