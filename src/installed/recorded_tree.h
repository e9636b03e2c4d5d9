#pragma once
// The files of an earlier install, reached through the install directory's folder handles.
// Whoever may write into the install directory may swap a folder of it for a link at any
// moment, so a recorded file is never checked by its path and then changed by it: each
// level is opened from its parent without following a link, the file is opened inside the
// folder found and its digest worked out from what was opened, and whatever the caller then
// does to the file (remove, rename, copy) it does by name inside that same folder.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_handle.h"
#include "platform/folder_tree.h"
#include "installed/install_record.h"

namespace zar {

enum class TFileState {
  Unchanged,  // the same size and MD5 as recorded
  Changed,    // something else stands there: other bytes, a link, a folder
  Missing,
  Unsafe,     // the recorded path leads out of the install directory or through a link
};

class TRecordedTree {
 public:
  // EInOutError "Cannot open folder" naming installDir.
  explicit TRecordedTree(std::string installDir);

  // Where a recorded file was found.
  struct TReached {
    TFileState State = TFileState::Missing;
    // The folder the file lies in, held open; null when the path is unsafe or a level of it
    // is missing or cannot be opened.
    std::shared_ptr<const TFolderHandle> Folder;
    std::string Name;  // the file's name in Folder
  };
  // The recorded file as it stands now: its path checked as a package's (InstalledPath),
  // its folder reached without following a link (a level held open since an earlier call
  // must still stand where it was), the file opened there and its size and MD5 taken from
  // what was opened. buffer: room for the reads, one per thread. Any thread may call it.
  TReached Check(const TRecordedFile& file, std::vector<char>& buffer);
  // The folder the recorded path lies in, reached as Check reaches it, and the path's last
  // level in name; null when the path is unsafe or a level of the folder is missing, no
  // folder of its own or no longer where it was. EInOutError "Cannot open folder" for a
  // level that cannot be opened. Any thread.
  std::shared_ptr<const TFolderHandle> FolderOf(std::string_view recorded, std::string& name);
  enum class TFolderRemoval {
    Removed,
    Left,    // missing, not empty, or no folder of its own (a link under its name stays)
    Unsafe,  // the path is unsafe, or a level above it is no folder of its own
  };
  // Removes the recorded folder when it is empty, never a link in its place. Any thread,
  // none of them holding a handle to the folder.
  TFolderRemoval RemoveFolder(std::string_view recorded);
  // The install directory's own handle.
  std::shared_ptr<const TFolderHandle> Top();

  const std::string& InstallDir() const { return installDir_; }

 private:
  const std::string installDir_;
  std::mutex mutex_;
  TFolderTree tree_;  // guarded by mutex_
};

// Whether the open file holds exactly size bytes whose MD5 is md5 (lowercase hex), read in
// pieces into buffer. EInOutError "Cannot read file" naming path.
bool HoldsRecordedBytes(const TFileHandle& file, const std::string& path, int64_t size, std::string_view md5,
                        std::vector<char>& buffer);

}  // namespace zar
