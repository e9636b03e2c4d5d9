#include "package/install_base.h"

namespace zar {

// The proposal is fixed on Windows, whoever runs the wizard.
std::string InstallDirPrefix() { return "C:\\MyProgram\\"; }

}  // namespace zar
