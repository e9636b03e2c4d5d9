/*
 * Picks the desktop implementation at build time. Every non-Windows build gets the XDG one, and a
 * Windows build stops at compile time.
 */
#include "desktop/desktop.h"

#ifdef _WIN32
#error "The Windows desktop (desktop_win32.cpp) is not written yet."
#else
#include "desktop/desktop_xdg.h"
#endif

namespace zar {

std::unique_ptr<IDesktop> MakePlatformDesktop() { return std::make_unique<TXdgDesktop>(); }

}  // namespace zar
