#pragma once
// The desktop seam: shortcuts, the autostart entry and starting a program. This is the
// only contact of the system with a desktop shell, a registry or process creation.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zar {

// A native window handle (HWND on Windows), or 0 for none.
using TWindowHandle = uintptr_t;

// One change to the desktop, with what it replaced: enough to put it back, also from
// another process (the install journal keeps it as text).
struct TDesktopChange {
  enum class TKind { File, Folder, Value, Entry };
  TKind Kind = TKind::File;
  // The file or folder; for a Value the autostart value's name; for an Entry the key of
  // the program's entry in the system's list of installed programs.
  std::string Where;
  bool Existed = false;   // something stood there before
  std::string Before;     // what the file or value held when it existed (an Entry: its values)
  bool Executable = false;  // the file was executable
  bool operator==(const TDesktopChange&) const = default;
};

// A program's entry in the system's list of installed programs, for its uninstaller.
struct TUninstallEntry {
  std::string Key;  // the entry's own name
  std::string DisplayName;
  std::string Publisher;  // empty when unknown
  std::string InstallLocation;
  std::string DisplayIcon;
  std::string UninstallString;
  std::string QuietUninstallString;
  int64_t EstimatedSizeKb = 0;
};

// Told before each change, with what puts it back; the change is made once it returns,
// and not at all when it throws.
using TDesktopChangeNote = std::function<void(const TDesktopChange&)>;

class IDesktop {
 public:
  virtual ~IDesktop() = default;

  // From now on every change the calls below make is told to note first (empty: to nobody).
  void SetChangeNote(TDesktopChangeNote note) { note_ = std::move(note); }
  // Puts back one change that was noted, here or in an earlier process: a file or value
  // that was new is removed, one that existed gets its old content, a new folder is
  // removed when empty. Changes are undone in the reverse order of their notes. False
  // when it could not be put back.
  virtual bool Undo(const TDesktopChange& change) = 0;
  // Whether change, read back from a journal that a killed run left, names a place where
  // this desktop itself writes for this user (a shortcut, menu or autostart file, or their
  // folders and temporary files) and holds nothing it would not have found there (an old
  // entry that starts a program outside the install directory, say): only such a change
  // is undone from a journal. Asked after SetInstallDirectory. A desktop that cannot tell
  // answers false.
  virtual bool MayUndo(const TDesktopChange& change) const {
    (void)change;
    return false;
  }

  // A shortcut called name to target, on the desktop when folder (trimmed) is empty,
  // else in that folder of the Start-menu programs folder (created when missing).
  // False when target is no file, the name or folder would leave its folder, or the
  // link could not be written.
  virtual bool CreateShortcut(const std::string& target, const std::string& name, const std::string& folder) = 0;
  // Makes programPath start at logon, under valueName (empty: the default entry).
  // False when the entry is not in place afterwards (for example without the rights).
  virtual bool RegisterAutostart(const std::string& valueName, const std::string& programPath) = 0;
  // Starts programPath once, without waiting for it; false when it could not be started.
  virtual bool StartProgram(TWindowHandle owner, const std::string& programPath) = 0;
  // The install directory of the run at hand. A shortcut or autostart entry that exists
  // already is replaced only when it leads into this folder: anything else belongs to
  // another program. Before this is set, no existing one is replaced.
  virtual void SetInstallDirectory(const std::string& dir) { (void)dir; }
  // Removes the shortcut that CreateShortcut(…, name, folder) makes, found again from the
  // same name and folder with the same checks, and its Start-menu folder once that is
  // empty. Only while it leads into the install directory: one that leads anywhere else
  // belongs to another program. False when nothing was removed.
  virtual bool RemoveShortcut(const std::string& name, const std::string& folder) = 0;
  // Removes the autostart entry that RegisterAutostart(valueName, …) makes, only while
  // it starts a program in the install directory. False when nothing was removed.
  virtual bool RemoveAutostart(const std::string& valueName) = 0;
  // Lists the program among the system's installed programs. False where the system
  // keeps no such list, or the entry cannot be written.
  virtual bool RegisterUninstallEntry(const TUninstallEntry& entry) {
    (void)entry;
    return false;
  }
  // Removes the entry key, only while its install location is the install directory.
  // False when nothing was removed.
  virtual bool RemoveUninstallEntry(const std::string& key) {
    (void)key;
    return false;
  }

 protected:
  void Note(const TDesktopChange& change) const {
    if (note_) note_(change);
  }

 private:
  TDesktopChangeNote note_;
};

// The implementation for the platform the program runs on.
std::unique_ptr<IDesktop> MakePlatformDesktop();

}  // namespace zar
