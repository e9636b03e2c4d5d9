// The setup wizard for Windows: installs the package myzib.dat from the current folder.
// Exits with 0 after an install, 1 when start-up or the install failed, 2 when the user
// ended it without installing or stopped the install.

#include "ui_win32/wizard_window.h"

// After windows.h, which wizard_window.h brings.
#include <commctrl.h>
#include <objbase.h>

#include "desktop/desktop.h"

namespace {

// COM for the shell's folder picker and the shortcuts, on the window thread.
class TComApartment {
 public:
  TComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~TComApartment() {
    if (initialised_) CoUninitialize();
  }
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;

 private:
  bool initialised_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const TComApartment com;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  zar::TFrmsetup::RegisterClasses(instance);
  const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
  zar::TFrmsetup form(*desktop);
  // Start-up ended the program: the package is missing, or it is damaged and the user
  // chose to end. A script that runs the wizard sees that as the failure it is.
  if (form.Terminated()) return 1;
  return form.Run();
}
