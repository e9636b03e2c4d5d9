#include "platform/folder_handle.h"

#include "platform/win32_text.h"

#include <winternl.h>

namespace zar {

namespace {

// Without FILE_SHARE_DELETE: while the run holds a folder, nobody renames it away or
// deletes it, so nothing can be put in its place. Folders and new files below it are
// opened by name relative to its handle, never by a path looked up again.
constexpr DWORD kFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

HANDLE AsHandle(TFileHandle::TNative native) { return reinterpret_cast<HANDLE>(native); }

// STATUS_NOT_A_DIRECTORY, which only the driver kit's headers name.
constexpr NTSTATUS kNotADirectory = static_cast<NTSTATUS>(0xC0000103L);

// Opens or creates name inside the folder root: one request to the system, which resolves
// the name in that folder alone. Names are single levels the run has checked; the name is
// matched without regard to letter case, as every other call of the run matches it.
NTSTATUS OpenRelative(HANDLE root, const std::wstring& name, ACCESS_MASK access, ULONG attributes, ULONG share,
                      ULONG disposition, ULONG options, HANDLE& opened, ULONG_PTR* outcome = nullptr) {
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(name.c_str());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK io{};
  opened = INVALID_HANDLE_VALUE;
  const NTSTATUS status = ::NtCreateFile(&opened, access, &object, &io, nullptr, attributes, share, disposition,
                                         options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (!NT_SUCCESS(status)) opened = INVALID_HANDLE_VALUE;
  if (outcome != nullptr) *outcome = io.Information;
  return status;
}

// A name the system's own calls cannot carry in one piece (UNICODE_STRING counts bytes in
// 16 bits) is refused as too long, which it is for every file system.
std::wstring LevelName(const std::string& name, const std::string& path, TFileAction action) {
  std::wstring wide = win32::Wide(name);
  if (wide.empty() || wide.size() > 32767) throw win32::Win32Error(action, path, ERROR_FILENAME_EXCED_RANGE);
  return wide;
}

// The attributes and the file index of an open file. Asked by class rather than with
// GetFileInformationByHandle: its volume serial number costs Wine a round trip to its
// mount manager service for every folder opened, and a child's volume is its parent's.
bool AskAttributesAndIndex(HANDLE handle, DWORD& attributes, uint64_t& index) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return false;
  FILE_INTERNAL_INFORMATION internal{};
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = ::NtQueryInformationFile(handle, &io, &internal, sizeof internal, FileInternalInformation);
  if (!NT_SUCCESS(status)) {
    ::SetLastError(::RtlNtStatusToDosError(status));
    return false;
  }
  attributes = tag.FileAttributes;
  index = static_cast<uint64_t>(internal.IndexNumber.QuadPart);
  return true;
}

}  // namespace

void TFolderHandle::Identify() {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(AsHandle(Native()), &info))
    throw win32::Win32Error(TFileAction::OpenFolder, path_, ::GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw win32::Win32Error(TFileAction::OpenFolder, path_, ERROR_DIRECTORY);
  volume_ = info.dwVolumeSerialNumber;
  index_ = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

TFolderHandle TFolderHandle::Open(const std::string& path) {
  // Shared with everyone: the folder named is the caller's choice, not the run's to guard.
  HANDLE handle = ::CreateFileW(win32::FilePath(path.empty() ? "." : path).c_str(), kFolderAccess,
                                kFolderShare | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw win32::Win32Error(TFileAction::OpenFolder, path, ::GetLastError());
  TFolderHandle folder(reinterpret_cast<TFileHandle::TNative>(handle), path);
  folder.Identify();
  return folder;
}

TFolderHandle TFolderHandle::OpenChild(const std::string& name, bool make) const {
  const std::string path = PathOf(name);
  const TFileAction action = make ? TFileAction::MakeFolder : TFileAction::OpenFolder;
  // Made when missing and opened in one call; the reparse point itself is opened, never
  // its target, and then refused.
  HANDLE handle = INVALID_HANDLE_VALUE;
  ULONG_PTR outcome = 0;
  const NTSTATUS status =
      OpenRelative(AsHandle(Native()), LevelName(name, path, action), kFolderAccess, FILE_ATTRIBUTE_NORMAL, kFolderShare,
                   make ? FILE_OPEN_IF : FILE_OPEN,
                   FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT, handle, &outcome);
  if (status == kNotADirectory) {
    // A file under the name: told as CreateDirectory and the look that follows tell it.
    if (make) throw win32::Win32Error(TFileAction::MakeFolder, path, ERROR_ALREADY_EXISTS);
    throw win32::Win32Error(TFileAction::OpenFolder, path, ERROR_DIRECTORY);
  }
  if (!NT_SUCCESS(status)) {
    const DWORD error = ::RtlNtStatusToDosError(status);
    // Only the making can have failed when the name was free; anything else is the open's.
    const bool free = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    throw win32::Win32Error(make && !free ? TFileAction::MakeFolder : TFileAction::OpenFolder, path, error);
  }
  const bool existed = outcome != FILE_CREATED;
  TFolderHandle child(reinterpret_cast<TFileHandle::TNative>(handle), path);
  DWORD attributes = 0;
  uint64_t index = 0;
  if (!AskAttributesAndIndex(handle, attributes, index))
    throw win32::Win32Error(TFileAction::OpenFolder, path, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw existed && make ? win32::Win32Error(TFileAction::MakeFolder, path, ERROR_ALREADY_EXISTS)
                          : win32::Win32Error(TFileAction::OpenFolder, path, ERROR_DIRECTORY);
  // No folder of another volume can stand below this one without a reparse point, which
  // was refused above.
  child.volume_ = volume_;
  child.index_ = index;
  return child;
}

bool TFolderHandle::Holds(const std::string& name, const TFolderHandle& child) const {
  // The held handles forbid a rename of any level, so the name still leads to child;
  // asking the system again would cost a round trip per file for nothing.
  (void)name;
  return child.Valid();
}

TFileHandle TFolderHandle::CreateNewFile(const std::string& name, bool* exists, bool) const {
  // FILE_CREATE never opens what exists, a link included; no one else may open it meanwhile.
  HANDLE handle = INVALID_HANDLE_VALUE;
  const NTSTATUS status =
      OpenRelative(AsHandle(Native()), LevelName(name, PathOf(name), TFileAction::MakeFile),
                   GENERIC_WRITE | SYNCHRONIZE | FILE_READ_ATTRIBUTES, FILE_ATTRIBUTE_NORMAL, 0, FILE_CREATE,
                   FILE_NON_DIRECTORY_FILE, handle);
  if (NT_SUCCESS(status)) return TFileHandle(reinterpret_cast<TFileHandle::TNative>(handle));
  const DWORD error = ::RtlNtStatusToDosError(status);
  if (exists != nullptr && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)) {
    *exists = true;
    return TFileHandle();
  }
  throw win32::Win32Error(TFileAction::MakeFile, PathOf(name), error);
}

TFileHandle TFolderHandle::CreatePrivateFile(const std::string& name) const {
  // Readable too, for the run that reads back what it wrote; shared with nobody while open.
  // Its owner is the user the process creates files as, which a later check compares.
  HANDLE handle = INVALID_HANDLE_VALUE;
  const NTSTATUS status =
      OpenRelative(AsHandle(Native()), LevelName(name, PathOf(name), TFileAction::MakeFile),
                   GENERIC_READ | GENERIC_WRITE | SYNCHRONIZE | FILE_READ_ATTRIBUTES, FILE_ATTRIBUTE_NORMAL, 0,
                   FILE_CREATE, FILE_NON_DIRECTORY_FILE, handle);
  if (!NT_SUCCESS(status)) throw win32::Win32Error(TFileAction::MakeFile, PathOf(name), ::RtlNtStatusToDosError(status));
  return TFileHandle(reinterpret_cast<TFileHandle::TNative>(handle));
}

bool TFolderHandle::Rename(const std::string& from, const std::string& to, TInOutReason* reason) const {
  const std::string target = PathOf(to);
  if (::MoveFileExW(win32::FilePath(PathOf(from)).c_str(), win32::FilePath(target).c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  const DWORD error = ::GetLastError();
  if (reason != nullptr) {
    // A folder under the name refuses with "access denied"; say what really stands there.
    const DWORD attributes = ::GetFileAttributesW(win32::FilePath(target).c_str());
    *reason = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                  ? TInOutReason(TOwnReason::IsFolder)
                  : TInOutReason::System(error);
  }
  return false;
}

bool TFolderHandle::RemoveFile(const std::string& name) const {
  return ::DeleteFileW(win32::FilePath(PathOf(name)).c_str()) != 0;
}

bool TFolderHandle::RemoveFolder(const std::string& name) const {
  // Opened as itself, a reparse point included, and marked for deletion through that
  // handle: what the name leads to is never touched, and a folder that is not empty stays.
  HANDLE handle = INVALID_HANDLE_VALUE;
  const NTSTATUS status = OpenRelative(AsHandle(Native()), win32::Wide(name), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                       FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       FILE_OPEN, FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, handle);
  if (!NT_SUCCESS(status)) return false;
  const TFileHandle owner(reinterpret_cast<TFileHandle::TNative>(handle));
  DWORD attributes = 0;
  uint64_t index = 0;
  if (!AskAttributesAndIndex(handle, attributes, index) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return false;
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

TFileHandle TFolderHandle::OpenFile(const std::string& name, bool* missing) const {
  const std::string path = PathOf(name);
  HANDLE handle = INVALID_HANDLE_VALUE;
  const NTSTATUS status = OpenRelative(AsHandle(Native()), LevelName(name, path, TFileAction::OpenFile),
                                       GENERIC_READ | SYNCHRONIZE, FILE_ATTRIBUTE_NORMAL,
                                       FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_OPEN,
                                       FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, handle);
  if (!NT_SUCCESS(status)) {
    const DWORD error = ::RtlNtStatusToDosError(status);
    if (missing != nullptr && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
      *missing = true;
      return TFileHandle();
    }
    throw win32::Win32Error(TFileAction::OpenFile, path, error);
  }
  TFileHandle file(reinterpret_cast<TFileHandle::TNative>(handle));
  DWORD attributes = 0;
  uint64_t index = 0;
  if (!AskAttributesAndIndex(handle, attributes, index)) throw win32::Win32Error(TFileAction::OpenFile, path, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) throw win32::Win32Error(TFileAction::OpenFile, path, ERROR_CANT_ACCESS_FILE);
  return file;
}

TFolderHandle::TChildKind TFolderHandle::KindOf(const std::string& name) const {
  HANDLE handle = INVALID_HANDLE_VALUE;
  const NTSTATUS status = OpenRelative(AsHandle(Native()), win32::Wide(name), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                       FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       FILE_OPEN, FILE_OPEN_REPARSE_POINT, handle);
  if (!NT_SUCCESS(status)) {
    const DWORD error = ::RtlNtStatusToDosError(status);
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TChildKind::Missing : TChildKind::Other;
  }
  const TFileHandle owner(reinterpret_cast<TFileHandle::TNative>(handle));
  DWORD attributes = 0;
  uint64_t index = 0;
  if (!AskAttributesAndIndex(handle, attributes, index) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return TChildKind::Other;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TChildKind::Folder : TChildKind::File;
}

}  // namespace zar

namespace zar {

// Handles are plentiful on this system; the bound only keeps a huge tree from holding
// every folder of it.
size_t TFolderHandle::HoldLimit() { return 4096; }

}  // namespace zar
