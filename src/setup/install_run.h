#pragma once
// The install run behind the "安装" button.

#include <string>

#include "desktop/desktop.h"
#include "setup/wizard_state.h"

namespace zar {

// Runs the whole installation from the wizard state. Ends early with a message box for
// what the user must correct, and with the log line "安装已中断" when the state reports
// StopRequested before an entry or a settings line. Other errors propagate with the state
// as they left it; from the install page on, the log first gets "安装失败：" and the
// message, and Label8 "安装未完成".
void RunInstall(IWizardState& form, IDesktop& desktop);

}  // namespace zar
