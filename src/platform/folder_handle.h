#pragma once
// The one owner of an open folder. Everything the run writes below the install directory
// goes through such handles: each level is opened from its parent's handle and never
// through a link, files are created and renamed by name inside the handle, so a folder
// that someone swaps for a link while the run goes on cannot carry a file elsewhere.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/errors.h"
#include "platform/file_handle.h"

namespace zar {

class TFolderHandle {
 public:
  TFolderHandle() noexcept = default;
  TFolderHandle(TFolderHandle&& other) noexcept = default;
  TFolderHandle& operator=(TFolderHandle&& other) noexcept = default;
  TFolderHandle(const TFolderHandle&) = delete;
  TFolderHandle& operator=(const TFolderHandle&) = delete;

  // The folder at path. path itself may be a link: whoever named it chose it.
  // EInOutError "Cannot open folder" naming path.
  static TFolderHandle Open(const std::string& path);

  // The folder name inside this one, made first when missing and make is set; never a
  // link nor anything else that stands under the name. EInOutError "Cannot create folder"
  // or "Cannot open folder" naming the child's path.
  TFolderHandle OpenChild(const std::string& name, bool make) const;
  // Whether name inside this folder is still child itself: not a link put in its place,
  // not another folder moved there.
  bool Holds(const std::string& name, const TFolderHandle& child) const;
  // Which folder it is on its volume, kept where the handle itself is let go.
  struct TIdentity {
    uint64_t Volume = 0;
    uint64_t Index = 0;
    bool operator==(const TIdentity&) const = default;
  };
  TIdentity Identity() const noexcept { return {volume_, index_}; }

  // A new file name inside this folder, opened for writing; what exists under the name, a
  // link included, is never opened. Returns an invalid handle when exists is given and
  // the name is taken; EInOutError "Cannot create file" naming the file's path otherwise.
  // A program is made executable wherever it may be read, as MakeExecutable does.
  TFileHandle CreateNewFile(const std::string& name, bool* exists = nullptr, bool program = false) const;
  // A new file name inside this folder that only this user may read or write (on Windows
  // the folder's inherited rights), opened for reading and writing; never opens what
  // exists. EInOutError "Cannot create file" naming the file's path.
  TFileHandle CreatePrivateFile(const std::string& name) const;
  // Renames from to to inside this folder, replacing a file under to; false when it could
  // not, with the system's reason in reason when given.
  bool Rename(const std::string& from, const std::string& to, TInOutReason* reason = nullptr) const;
  // Removes the file name inside this folder; false when nothing was removed.
  bool RemoveFile(const std::string& name) const;
  // Removes the empty folder name inside this folder, never a link put under its name;
  // false when nothing was removed (missing, not empty, not a folder).
  bool RemoveFolder(const std::string& name) const;
  // The file name inside this folder, opened for reading; never a link nor a folder.
  // Returns an invalid handle when missing is given and nothing stands under the name;
  // EInOutError "Cannot open file" naming the file's path otherwise.
  TFileHandle OpenFile(const std::string& name, bool* missing = nullptr) const;
  // What stands under name inside this folder, links not followed.
  enum class TChildKind { Missing, File, Folder, Other };
  TChildKind KindOf(const std::string& name) const;

  // How many folder handles one tree of them may hold open at once: enough for the folders
  // of a large package, a fair part of what the process may open at all.
  static size_t HoldLimit();

  bool Valid() const noexcept { return handle_.Valid(); }
  // The system's handle, for the platform layer's own questions about the folder.
  TFileHandle::TNative Native() const noexcept { return handle_.Get(); }
  // The path the folder was opened at, for messages.
  const std::string& Path() const noexcept { return path_; }
  // The path of name inside this folder, for messages.
  std::string PathOf(const std::string& name) const;

 private:
  TFolderHandle(TFileHandle::TNative native, std::string path);
  void Identify();

  // A folder is closed as a file is, by the one owner of the system's handles.
  TFileHandle handle_;
  std::string path_;
  // Which folder it is on its volume: device and inode, or volume serial and file index.
  uint64_t volume_ = 0;
  uint64_t index_ = 0;
};

}  // namespace zar
