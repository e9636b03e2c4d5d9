#include "platform/folder_handle.h"

#include <utility>

#include "platform/paths.h"
#include "platform/win32_text.h"

namespace zar {

namespace {

// Without FILE_SHARE_DELETE: while the run holds a folder, nobody renames it away or
// deletes it, so nothing can be put in its place. Files are still made by path below
// it; the handles held on every level are what keeps that path the folder it was.
constexpr DWORD kFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

HANDLE AsHandle(TFileHandle::TNative native) { return reinterpret_cast<HANDLE>(native); }

}  // namespace

TFolderHandle::TFolderHandle(TFileHandle::TNative native, std::string path) : native_(native), path_(std::move(path)) {}

TFolderHandle::~TFolderHandle() {
  if (Valid()) ::CloseHandle(AsHandle(native_));
}

TFolderHandle::TFolderHandle(TFolderHandle&& other) noexcept
    : native_(std::exchange(other.native_, TFileHandle::kInvalid)), path_(std::move(other.path_)),
      volume_(other.volume_), index_(other.index_) {}

TFolderHandle& TFolderHandle::operator=(TFolderHandle&& other) noexcept {
  if (this != &other) {
    if (Valid()) ::CloseHandle(AsHandle(native_));
    native_ = std::exchange(other.native_, TFileHandle::kInvalid);
    path_ = std::move(other.path_);
    volume_ = other.volume_;
    index_ = other.index_;
  }
  return *this;
}

void TFolderHandle::Identify() {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(AsHandle(native_), &info))
    throw win32::Win32Error("Cannot open folder", path_, ::GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw EInOutError("Cannot open folder", path_, "Not a directory");
  volume_ = info.dwVolumeSerialNumber;
  index_ = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

TFolderHandle TFolderHandle::Open(const std::string& path) {
  // Shared with everyone: the folder named is the caller's choice, not the run's to guard.
  HANDLE handle = ::CreateFileW(win32::FilePath(path.empty() ? "." : path).c_str(), kFolderAccess,
                                kFolderShare | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw win32::Win32Error("Cannot open folder", path, ::GetLastError());
  TFolderHandle folder(reinterpret_cast<TFileHandle::TNative>(handle), path);
  folder.Identify();
  return folder;
}

TFolderHandle TFolderHandle::OpenChild(const std::string& name, bool make) const {
  const std::string path = PathOf(name);
  const std::wstring wide = win32::FilePath(path);
  bool existed = false;
  if (make && !::CreateDirectoryW(wide.c_str(), nullptr)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS) throw win32::Win32Error("Cannot create folder", path, error);
    existed = true;
  }
  // The reparse point itself is opened, never its target, and then refused.
  HANDLE handle = ::CreateFileW(wide.c_str(), kFolderAccess, kFolderShare, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw win32::Win32Error("Cannot open folder", path, ::GetLastError());
  TFolderHandle child(reinterpret_cast<TFileHandle::TNative>(handle), path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info))
    throw win32::Win32Error("Cannot open folder", path, ::GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw existed ? win32::Win32Error("Cannot create folder", path, ERROR_ALREADY_EXISTS)
                  : EInOutError("Cannot open folder", path, "Not a directory");
  child.volume_ = info.dwVolumeSerialNumber;
  child.index_ = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return child;
}

bool TFolderHandle::Holds(const std::string& name, const TFolderHandle& child) const {
  // The held handles forbid a rename of any level, so the name still leads to child;
  // asking the system again would cost a round trip per file for nothing.
  (void)name;
  return child.Valid();
}

bool TFolderHandle::SameFolder(const TFolderHandle& other) const noexcept {
  return volume_ == other.volume_ && index_ == other.index_;
}

TFileHandle TFolderHandle::CreateNewFile(const std::string& name, bool* exists, bool) const {
  // CREATE_NEW never opens what exists, a link included; no one else may open it meanwhile.
  HANDLE handle = ::CreateFileW(win32::FilePath(PathOf(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return TFileHandle(reinterpret_cast<TFileHandle::TNative>(handle));
  const DWORD error = ::GetLastError();
  if (exists != nullptr && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)) {
    *exists = true;
    return TFileHandle();
  }
  throw win32::Win32Error("Cannot create file", PathOf(name), error);
}

bool TFolderHandle::Rename(const std::string& from, const std::string& to, std::string* reason) const {
  const std::string target = PathOf(to);
  if (::MoveFileExW(win32::FilePath(PathOf(from)).c_str(), win32::FilePath(target).c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  const DWORD error = ::GetLastError();
  if (reason != nullptr) {
    // A folder under the name refuses with "access denied"; say what really stands there.
    const DWORD attributes = ::GetFileAttributesW(win32::FilePath(target).c_str());
    *reason = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                  ? std::string("Is a directory")
                  : win32::ErrorText(error);
  }
  return false;
}

bool TFolderHandle::RemoveFile(const std::string& name) const {
  return ::DeleteFileW(win32::FilePath(PathOf(name)).c_str()) != 0;
}

std::string TFolderHandle::PathOf(const std::string& name) const { return JoinPath(path_, name); }

}  // namespace zar

namespace zar {

// Handles are plentiful on this system; the bound only keeps a huge tree from holding
// every folder of it.
size_t TFolderHandle::HoldLimit() { return 4096; }

}  // namespace zar
