/*
 * Makes the XDG desktop as the platform's IDesktop, owned by the caller.
 */
#include "desktop/desktop.h"
#include "desktop/desktop_xdg.h"

namespace zar {

std::unique_ptr<IDesktop> MakePlatformDesktop() { return std::make_unique<TXdgDesktop>(); }

}  // namespace zar
