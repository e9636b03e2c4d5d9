#pragma once
// The program entry behind main: builds the wizard form and runs the event loop.

#include "desktop/desktop.h"
#include "ui/prompts.h"

namespace zar {

// Needs a QApplication. Builds the form (which runs start-up); when start-up has ended
// the program (the archive is missing, or its error report was answered with the end)
// returns 1 at once without showing the window. Otherwise shows the licence page and
// runs the event loop until the program is asked to end, and returns how it ended: 0
// after an install, 1 when it failed, 2 when the user ended without installing or
// stopped the install.
int RunWizard(IPrompts& prompts, IDesktop& desktop);

}  // namespace zar
