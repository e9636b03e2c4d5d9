#include "platform/atomic_file.h"
#include "platform/detail/temp_file_name.h"


#include "platform/win32_text.h"
#include "platform/file_system.h"

namespace zar {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// Not given the hidden attribute: the rename would carry it over to the target.
std::string TempNameBeside(const std::string& path) { return FolderOf(path) + detail::TempFileName(); }

}  // namespace

TAtomicFile::TAtomicFile(std::string path, TWriteOptions options) : path_(std::move(path)), options_(options) {
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = TempNameBeside(path_);
    // CREATE_NEW never opens what exists, a link included; no one else may open it meanwhile.
    HANDLE handle = ::CreateFileW(win32::FilePath(temp_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file_ = TFileHandle(reinterpret_cast<TFileHandle::TNative>(handle));
      return;
    }
    error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  temp_.clear();
  throw win32::Win32Error("Cannot create file", path_, error);
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Discard() noexcept {
  file_ = TFileHandle();
  if (!temp_.empty()) ::DeleteFileW(win32::FilePath(temp_).c_str());
  temp_.clear();
}

void TAtomicFile::Write(std::string_view bytes) {
  file_.WriteAll(bytes, path_);
  written_ += static_cast<int64_t>(bytes.size());
}

void TAtomicFile::Finish() {
  if (!file_.Valid()) return;
  // Windows knows no execute permission: the file's ending decides, so Executable has
  // nothing to change here.
  try {
    if (options_.Durable) file_.Sync(path_);
    file_.Close(path_);
  } catch (...) {
    Discard();
    throw;
  }
}

void TAtomicFile::Commit() {
  if (temp_.empty()) throw EInOutError("Cannot write file", path_, "it was discarded");
  Finish();
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (options_.Durable ? MOVEFILE_WRITE_THROUGH : 0);
  if (!::MoveFileExW(win32::FilePath(temp_).c_str(), win32::FilePath(path_).c_str(), flags)) {
    const DWORD error = ::GetLastError();
    Discard();
    // A folder under the name refuses with "access denied"; say what really stands there.
    if (error == ERROR_ACCESS_DENIED && DirectoryExists(path_))
      throw EInOutError("Cannot write file", path_, "Is a directory");
    throw win32::Win32Error("Cannot write file", path_, error);
  }
  temp_.clear();
}

}  // namespace zar
