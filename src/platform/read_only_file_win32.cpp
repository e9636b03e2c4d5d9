#include "platform/read_only_file.h"

#include "platform/win32_text.h"

namespace zar {

TReadOnlyFile::TReadOnlyFile(std::string path) : path_(std::move(path)) {
  const std::wstring wide = win32::FilePath(path_);
  // A folder refuses to open as a file with "access denied"; say what it is instead.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw EInOutError(TFileAction::OpenFile, path_, TOwnReason::IsFolder);
  // Others may go on reading, writing, renaming or deleting it: a change shows as a read
  // that falls short, never as a file this program keeps locked.
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw win32::Win32Error(TFileAction::OpenFile, path_, ::GetLastError());
  file_ = TFileHandle(reinterpret_cast<TFileHandle::TNative>(handle));
  // Devices, consoles and pipes ("CON", "\\.\pipe\…") are no files to unpack from.
  if (::GetFileType(handle) != FILE_TYPE_DISK) throw EInOutError(TFileAction::OpenFile, path_, TOwnReason::NotRegularFile);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle, &size)) throw win32::Win32Error(TFileAction::OpenFile, path_, ::GetLastError());
  size_ = static_cast<int64_t>(size.QuadPart);
}

}  // namespace zar
