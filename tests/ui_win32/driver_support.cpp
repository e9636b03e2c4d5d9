/*
 * Holds the helpers that every driver program shares. Check prints one "ok:" or "FAILED:" line and
 * counts failures in a counter that Failures reads back. Text reads the text of a window of
 * another process. The two FindTopLevel overloads find a visible top-level window. StartSetup
 * launches setup.exe and polls with WaitFor until its TFrmsetup window shows, reporting the result
 * through Check.
 */
#include "ui_win32/driver_support.h"

#include <cstdio>
#include <cwchar>
#include <string_view>
#include <vector>

#include "platform/win32_text.h"

namespace zar::driver {

namespace {

// Shared by Check and Failures for the whole driver run; it is never reset.
int failures = 0;

// Carries the search terms into the EnumWindows callback through its LPARAM and takes back the
// first match.
struct TFind {
  DWORD Process;
  const wchar_t* Class;
  HWND Found = nullptr;
};

}  // namespace

void Print(const std::string& line) {
  const std::string text = line + "\n";
  fwrite(text.data(), 1, text.size(), stdout);
  fflush(stdout);
}

void Check(bool passed, const std::string& what) {
  Print((passed ? "ok: " : "FAILED: ") + what);
  if (!passed) ++failures;
}

int Failures() { return failures; }

std::string Text(HWND window) {
  // WM_GETTEXT returns the copied length without the terminator, so text longer than this buffer
  // comes back cut.
  std::vector<wchar_t> buffer(1 << 20);
  const LRESULT length = SendMessageW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return win32::Utf8(std::wstring_view(buffer.data(), static_cast<size_t>(length)));
}

HWND FindTopLevel(DWORD process, const wchar_t* windowClass) {
  TFind find{process, windowClass};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto& f = *reinterpret_cast<TFind*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        // Returning FALSE stops the enumeration at the first visible window of the process with
        // that class.
        if (owner == f.Process && IsWindowVisible(window) && wcscmp(name, f.Class) == 0) {
          f.Found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.Found;
}

HWND FindTopLevel(const wchar_t* windowClass, const wchar_t* caption) {
  // Passing the previous match as the start walks every window with this class and caption,
  // skipping the hidden ones.
  for (HWND window = FindWindowExW(nullptr, nullptr, windowClass, caption); window != nullptr;
       window = FindWindowExW(nullptr, window, windowClass, caption)) {
    if (IsWindowVisible(window)) return window;
  }
  return nullptr;
}

HWND StartSetup(PROCESS_INFORMATION& process) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  std::wstring command = L"setup.exe";
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    Print("FAILED: cannot start setup.exe");
    return nullptr;
  }
  HWND form = nullptr;
  Check(WaitFor([&] { return (form = FindTopLevel(process.dwProcessId, L"TFrmsetup")) != nullptr; }),
        "the window opens");
  // Ends a setup.exe whose window never showed, so that it does not outlive the driver.
  if (form == nullptr) TerminateProcess(process.hProcess, 1);
  return form;
}

}  // namespace zar::driver
