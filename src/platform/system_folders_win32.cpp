#include "platform/system_folders.h"

// windows.h first: the shell's headers build on it.
#include "platform/win32_text.h"

#include <shlobj.h>

#include <vector>


namespace zar {

namespace {

// The text of a call that fills a buffer and, when it is too small, tells the size it needs.
template <typename TCall>
std::wstring Filled(TCall call) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = call(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

}  // namespace

std::string HomeDirectory() {
  wchar_t* folder = nullptr;
  std::string home;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DEFAULT, nullptr, &folder))) home = win32::Utf8(folder);
  ::CoTaskMemFree(folder);
  return home;
}

std::string CurrentDirectory() {
  const std::wstring current = Filled([](DWORD size, wchar_t* buffer) { return ::GetCurrentDirectoryW(size, buffer); });
  if (current.empty()) throw win32::Win32Error(TFileAction::ReadCurrentFolder, "", ::GetLastError());
  return win32::Utf8(current);
}

std::string UserTempDirectory() {
  // The system's temporary folder is the user's own already (below the profile), and
  // its text ends in "\".
  const std::wstring temp = Filled([](DWORD size, wchar_t* buffer) { return ::GetTempPathW(size, buffer); });
  if (temp.empty()) throw win32::Win32Error(TFileAction::ReadTemporaryFolder, "", ::GetLastError());
  std::string dir = win32::Utf8(temp);
  if (::CreateDirectoryW(win32::FilePath(dir).c_str(), nullptr) == 0 && ::GetLastError() != ERROR_ALREADY_EXISTS)
    throw win32::Win32Error(TFileAction::MakeFolder, dir, ::GetLastError());
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

}  // namespace zar
