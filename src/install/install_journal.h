#pragma once
// The install journal: before each change to the install directory or the desktop, a line
// in a small file inside the install directory says how to undo it. The journal is the
// run's: a run that fails or is stopped undoes its changes newest first from the file it
// made itself and holds open; the file on the disk serves only a run that is killed. The
// journal is removed when the run succeeded.
//
// A journal found in the folder is input like a package: it is undone only when it proves
// to be a killed run's of this user into this very folder (a plain file of this user that
// nobody else may write, in a folder nobody else may write, whose first line names the
// folder's identity on its volume, not its spelling), and when every change it names is
// one a run makes: paths relative to the folder without a level that leads elsewhere,
// kept-aside names of the run's own form beside their files, desktop changes only where
// the desktop itself writes. One that fails is refused before anything changes.
//
// Changes it knows: a folder made, a file created, a file replaced (the old one kept aside
// under a name of its own until the end), and a desktop change (a desktop's temporary
// file among them). Undoing a change that was noted but never made does nothing, so a run
// may note its changes before it begins them. Everything is done through the folder's
// handle and its children, never through a link.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "platform/file_handle.h"
#include "platform/folder_handle.h"

namespace zar {

class TInstallJournal {
 public:
  // The journal of a run into installDir, whose folder is opened now and held: the run's
  // changes are named relative to it. EInOutError "Cannot open folder" naming installDir.
  // The file is made by the first Flush, or before it once many notes wait.
  explicit TInstallJournal(std::string installDir);

  // The journal's file in installDir.
  static std::string PathIn(const std::string& installDir);
  // Whether anything stands under the journal's name in installDir.
  static bool LeftIn(const std::string& installDir);

  // Whether a run that did not end left a journal in the folder.
  bool LeftoverFound() const;
  // Checks the journal left in the folder as above, then undoes what it names (or, for a
  // run that succeeded before it could clean up, removes the old files it kept aside),
  // removes that run's temporary files and the journal. Exception "安装目录中的撤销记录不可
  // 信，未做任何更改：" + path + "：" + reason when it fails a check, before any change.
  // False when something could not be put back (the journal then stays).
  bool UndoLeftover(IDesktop& desktop);

  // Notes, to be flushed before the change is made. Paths lie below the install directory
  // as the constructor was given it; aside is a name AsideName gives, beside path.
  void FolderMade(const std::string& path);
  void FileCreated(const std::string& path);
  void FileReplaced(const std::string& path, const std::string& aside);
  // Notes a desktop change and flushes at once.
  void DesktopChanged(const TDesktopChange& change);
  // Puts the noted lines on the disk. EInOutError naming the journal.
  void Flush();
  // Whether anything was flushed, that is whether changes may have begun.
  bool Started() const { return started_; }

  // The run succeeded: the old files kept aside are removed, then the journal.
  void Commit();
  // Puts everything back, newest first, from the journal's own file; removes the run's
  // temporary files and the journal. False when something could not be put back (the
  // journal then stays, for the next run). Never throws.
  bool Undo(IDesktop& desktop) noexcept;

 private:
  static constexpr size_t kPendingLimit = 64 << 10;
  // The path below the folder, as the journal keeps it. Exception when path lies elsewhere.
  std::string Relative(const std::string& path) const;
  void Note(std::string line);
  void Write();
  // Removes the closed journal's file.
  void RemoveFile();

  std::string installDir_;
  std::string path_;
  std::shared_ptr<const TFolderHandle> folder_;
  // Noted lines not yet written. Many notes (a file each of a large package) go to the
  // file in pieces as they come, unflushed, instead of waiting in memory whole.
  std::string pending_;
  bool started_ = false;
  std::vector<std::string> asides_;  // the old files kept aside (relative), removed by Commit
  TFileHandle file_;
  int64_t written_ = 0;  // bytes in the file, its first line included
};

}  // namespace zar
