/*
 * Asks GetFileSizeEx of the open handle for the size; a failure throws with the last system error,
 * path serving the message alone.
 */
#include "platform/file_size.h"

#include "platform/win32_text.h"

namespace zar {

int64_t FileSize(const TFileHandle& file, const std::string& path) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(reinterpret_cast<HANDLE>(file.Get()), &size))
    throw win32::Win32Error(TFileAction::ReadFile, path, ::GetLastError());
  return static_cast<int64_t>(size.QuadPart);
}

}  // namespace zar
