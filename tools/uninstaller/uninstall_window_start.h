#pragma once
// Starting the Linux uninstaller's window, kept free of Qt for the console program that
// chooses between the terminal and the window.

#include <string>

namespace zar {

// Whether a window can be shown to this process: a display, or a Qt platform chosen.
bool UninstallWindowPossible();

// Asks, removes and shows the result for installDir in the window on the platform desktop;
// the exit code as the console uninstaller's.
int RunUninstallWindow(int argc, char** argv, const std::string& installDir);

}  // namespace zar
