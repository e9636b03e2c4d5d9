// The Windows demo package's program. It only notes in its own folder that it ran, then
// ends: the shortcuts and the autostart value have something harmless to start.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t self[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
  if (length == 0 || length >= 32768) return 1;
  std::wstring log(self, length);
  log.erase(log.find_last_of(L'\\') + 1);
  log += L"demo.log";

  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  char line[128];
  const int size = std::snprintf(line, sizeof line, "%04u-%02u-%02u %02u:%02u:%02u 演示程序运行了一次\r\n", now.wYear,
                                 now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  HANDLE file = ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const bool ok = ::WriteFile(file, line, static_cast<DWORD>(size), &written, nullptr) != 0;
  ::CloseHandle(file);
  return ok ? 0 : 1;
}
