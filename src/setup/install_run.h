#pragma once
// The install run behind the "安装" button.

#include <string>

#include "desktop/desktop.h"
#include "setup/wizard_state.h"

namespace zar {

// Runs the whole installation from the wizard state. Ends early with a message box for
// what the user must correct; other errors propagate with the state as they left it.
void RunInstall(IWizardState& form, IDesktop& desktop);

}  // namespace zar
