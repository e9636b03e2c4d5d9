/*
 * Lists one Windows folder by matching "*" inside it, skipping "." and "..", and returns each
 * entry's UTF-8 name, whether it is a folder or a reparse point, and its size. TFindHandle closes
 * the search handle however the function ends, including when it throws.
 */
#include "platform/directory_listing.h"

#include "platform/win32_text.h"

namespace zar {

namespace {

class TFindHandle {
 public:
  explicit TFindHandle(HANDLE handle) : handle_(handle) {}
  ~TFindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::FindClose(handle_);
  }
  TFindHandle(const TFindHandle&) = delete;
  TFindHandle& operator=(const TFindHandle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::vector<TDirectoryEntry> ListDirectory(const std::string& folder) {
  std::string pattern = folder;
  // A separator is added only when one is missing, so "C:\a" and "C:\a\" both give "C:\a\*".
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW data{};
  const TFindHandle find(::FindFirstFileExW(win32::FilePath(pattern).c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (find.Get() == INVALID_HANDLE_VALUE) throw win32::Win32Error(TFileAction::ReadFolder, folder, ::GetLastError());
  std::vector<TDirectoryEntry> entries;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Folders report 0. A file's size joins the two 32-bit halves, so high 1 and low 5 give
    // 4294967301.
    const int64_t size = directory ? 0 : static_cast<int64_t>((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
    entries.push_back({win32::Utf8(name), directory, (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0, size});
  } while (::FindNextFileW(find.Get(), &data));
  const DWORD code = ::GetLastError();
  // FindNextFileW ends the loop with ERROR_NO_MORE_FILES when the listing is complete. Any other
  // code means the listing stopped short, and it is thrown.
  if (code != ERROR_NO_MORE_FILES) throw win32::Win32Error(TFileAction::ReadFolder, folder, code);
  return entries;
}

}  // namespace zar
