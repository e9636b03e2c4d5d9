#pragma once
// The install journal: before each change to the install directory or the desktop, a line
// in a small file inside the install directory says how to undo it. A run that fails or is
// stopped undoes its changes from it, newest first; the next run into a folder where a
// killed run left one undoes that first. The journal is removed when the run succeeded.
//
// Changes it knows: a folder made, a file created, a file replaced (the old one kept aside
// under a name of its own until the end), and a desktop change. Undoing a change that was
// noted but never made does nothing, so a run may note its changes before it begins them.

#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "platform/file_handle.h"

namespace zar {

class TInstallJournal {
 public:
  // A journal for installDir; its file is made by the first Flush, or before it once many
  // notes wait.
  explicit TInstallJournal(std::string installDir);

  // The journal's file in installDir.
  static std::string PathIn(const std::string& installDir);
  // Whether a run that did not end left a journal in installDir.
  static bool LeftIn(const std::string& installDir);
  // Undoes what the journal in installDir names, removes the temporary files of that run
  // and the journal. False when something could not be put back (the journal stays).
  static bool UndoLeftover(const std::string& installDir, IDesktop& desktop);

  // Notes, to be flushed before the change is made.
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
  // Puts everything back, newest first; removes the run's temporary files and the
  // journal. False when something could not be put back (the journal then stays, for the
  // next run). Never throws.
  bool Undo(IDesktop& desktop) noexcept;

 private:
  static constexpr size_t kPendingLimit = 64 << 10;
  void WriteIfLarge();
  void Write();

  std::string installDir_;
  std::string path_;
  // Noted lines not yet written. Many notes (a file each of a large package) go to the
  // file in pieces as they come, unflushed, instead of waiting in memory whole.
  std::string pending_;
  bool started_ = false;
  std::vector<std::string> asides_;  // the old files kept aside, removed by Commit
  TFileHandle file_;
};

}  // namespace zar
