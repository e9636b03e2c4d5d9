// The setup wizard for Windows: installs the package myzib.dat from the current folder.
// Exits with 0 after an install, 1 when start-up or the install failed, 2 when the user
// ended it without installing or stopped the install. With /S it installs without a
// window (/? lists the options).

#include "ui_win32/win32_wizard_form.h"

// After windows.h, which win32_wizard_form.h brings.
#include <commctrl.h>
#include <objbase.h>

#include <string>

#include "desktop/desktop.h"
#include "platform/win32_text.h"
#include "package/run_messages.h"
#include "headless/setup_arguments.h"
#include "headless/silent_log.h"
#include "headless/silent_setup.h"
#include "wizard/wizard_controller.h"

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

// A program of the window subsystem gets no console of its own. Text for the user goes to
// the standard output it was handed (a pipe or a file when a script redirects it), else
// to the console of the program that started it, else, where a box may open, into one.
void ShowText(const std::string& text, bool mayOpenBox) {
  const std::wstring wide = zar::win32::Wide(text);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) {
    const DWORD type = GetFileType(out);
    DWORD written = 0;
    if (type == FILE_TYPE_CHAR && WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
      return;
    if ((type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) &&
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
      return;
  }
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD written = 0;
    const bool shown = console != INVALID_HANDLE_VALUE &&
                       WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FreeConsole();
    if (shown) return;
  }
  if (mayOpenBox)
    MessageBoxW(nullptr, wide.c_str(), zar::win32::Wide(zar::kMessageCaption).c_str(), MB_OK | MB_ICONINFORMATION);
}

// No window and no box: every message goes to the log file.
int RunSilent(const zar::TSetupArguments& arguments) {
  std::unique_ptr<zar::TSilentLog> log;
  try {
    log = std::make_unique<zar::TSilentLog>(arguments.Log, nullptr);
  } catch (const std::exception& error) {
    ShowText(zar::RunFailureText(error) + "\n", false);
    return zar::kExitFailed;
  }
  const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
  return zar::RunSilentSetup(arguments, *log, *desktop);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  const TComApartment com;
  const std::string line = zar::win32::Utf8(commandLine != nullptr ? commandLine : L"");
  try {
    const zar::TSetupArguments arguments = zar::ParseSetupCommandLine(line);
    if (arguments.Mode == zar::TSetupMode::Help) {
      ShowText(zar::SetupUsageTextWindows(), true);
      return 0;
    }
    if (arguments.Mode == zar::TSetupMode::Silent) return RunSilent(arguments);
  } catch (const zar::ESetupUsage& error) {
    // A line that asks for silence gets no box, even when it does not parse.
    const bool silent = line.find("/S") != std::string::npos || line.find("/s") != std::string::npos;
    ShowText(std::string(error.what()) + "\n" + zar::SetupUsageTextWindows(), !silent);
    return zar::kExitFailed;
  }
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  zar::TFrmsetupWin32::RegisterClasses(instance);
  const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
  zar::TFrmsetupWin32 form(*desktop);
  // Start-up ended the program: the package is missing, or it is damaged and the user
  // chose to end. A script that runs the wizard sees that as the failure it is.
  if (form.Terminated()) return 1;
  return form.Run();
}
