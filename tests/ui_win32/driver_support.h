#pragma once
// What the programs that drive the Windows programs from outside share: one line per check on the
// output, the text of a window of another process, waiting for a condition and finding a
// top-level window by its class.

#include <windows.h>

#include <string>

namespace zar::driver {

// Written at once, so that a driver killed by the script's time limit leaves its lines.
void Print(const std::string& line);
// "ok: what" or "FAILED: what"; each failure counts towards Failures().
void Check(bool passed, const std::string& what);
int Failures();

std::string Text(HWND window);

template <class F>
bool WaitFor(F condition, int milliseconds = 30000) {
  for (int waited = 0; waited < milliseconds; waited += 20) {
    if (condition()) return true;
    Sleep(20);
  }
  return condition();
}

// Starts setup.exe of the current folder and waits for its window, with a check line;
// the window, or nullptr when setup.exe did not start (said so) or its window did not
// open (the process is then ended). The caller closes process's handles.
HWND StartSetup(PROCESS_INFORMATION& process);

// A visible top-level window of the process with the given class; nullptr when none.
HWND FindTopLevel(DWORD process, const wchar_t* windowClass);
// A visible top-level window of any process with the given class and caption; for windows
// of a process the driver did not start itself. nullptr when none.
HWND FindTopLevel(const wchar_t* windowClass, const wchar_t* caption);

}  // namespace zar::driver
