/*
 * Makes the Win32 desktop as the platform's IDesktop, owned by the caller.
 */
#include "desktop/desktop.h"
#include "desktop/desktop_win32.h"

namespace zar {

std::unique_ptr<IDesktop> MakePlatformDesktop() { return std::make_unique<TWin32Desktop>(); }

}  // namespace zar
