#include "platform/atomic_file.h"

#include "platform/win32_text.h"
#include "platform/file_system.h"

namespace zar {

// Windows knows no execute permission: the file's ending decides.
void MakeExecutable(const TFileHandle&, const std::string&) {}

void TAtomicFile::Commit() {
  if (temp_.empty()) throw EInOutError(TFileAction::WriteFile, path_, TOwnReason::Discarded);
  Finish();
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (options_.Durable ? MOVEFILE_WRITE_THROUGH : 0);
  if (!::MoveFileExW(win32::FilePath(folder_->PathOf(temp_)).c_str(), win32::FilePath(path_).c_str(), flags)) {
    const DWORD error = ::GetLastError();
    Discard();
    // A folder under the name refuses with "access denied"; say what really stands there.
    if (error == ERROR_ACCESS_DENIED && DirectoryExists(path_))
      throw EInOutError(TFileAction::WriteFile, path_, TOwnReason::IsFolder);
    throw win32::Win32Error(TFileAction::WriteFile, path_, error);
  }
  temp_.clear();
}

}  // namespace zar
