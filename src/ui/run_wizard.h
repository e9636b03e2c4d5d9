#pragma once
// The program entry behind main: builds the wizard form and runs the event loop.

#include "desktop/desktop.h"
#include "ui/prompts.h"

namespace zar {

// Needs a QApplication. Builds the form (which runs start-up); when start-up has ended
// the program (the archive is missing) returns at once without showing the window.
// Otherwise shows the licence page and runs the event loop until the program is asked to
// end. Returns the event loop's exit code.
int RunWizard(IPrompts& prompts, IDesktop& desktop);

}  // namespace zar
