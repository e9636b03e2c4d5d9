// A program for the tests that start programs: it writes its arguments, one a line in
// UTF-8, into marker.txt beside itself, whole (under another name first, then renamed),
// and ends. Its folder is the test's own, so the trace stays there.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                           nullptr);
  std::string out(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace

int main() {
  wchar_t self[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
  if (length == 0 || length >= 32768) return 1;
  std::wstring folder(self, length);
  folder.erase(folder.find_last_of(L'\\') + 1);

  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::string text;
  for (int i = 1; args != nullptr && i < count; ++i) text += Utf8(args[i]) + "\n";
  ::LocalFree(args);

  const std::wstring temp = folder + L"marker.tmp";
  HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
                  written == text.size();
  ::CloseHandle(file);
  if (!ok) return 1;
  return ::MoveFileExW(temp.c_str(), (folder + L"marker.txt").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
