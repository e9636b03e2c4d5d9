#pragma once
// The desktop seam on Windows, through the shell and the registry:
// - shortcut: a shell link (.lnk) made through COM and saved with IPersistFile::Save, on
//   the current user's desktop or in a folder of the user's Start-menu Programs folder;
// - autostart: a REG_SZ value under the Run key of HKEY_LOCAL_MACHINE
//   ("SOFTWARE\Microsoft\Windows\CurrentVersion\Run"), its path quoted when it holds a blank;
// - program start: ShellExecuteW with "open", minimised;
// - the entry in the list of installed programs: a key below
//   "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall" of HKEY_LOCAL_MACHINE when
//   writable, else of HKEY_CURRENT_USER.
// COM is initialised for the length of each call on the calling thread (a thread that
// has it already keeps it as it is). Texts are UTF-8 and UTF-16 at every call.

#include <string>

#include "desktop/desktop.h"

namespace zar {

// Where the links and the autostart value go. Empty fields mean the system's own places,
// looked up at every call; tests give folders and a key of their own.
struct TShellPlaces {
  std::string Desktop;   // else the user's desktop
  std::string Programs;  // else the user's Start-menu Programs folder
  // Else the machine's Run key: a key below HKEY_CURRENT_USER instead.
  std::string UserRunKey;
  // Else the system's Uninstall key (HKEY_LOCAL_MACHINE when writable, else
  // HKEY_CURRENT_USER): a key below HKEY_CURRENT_USER instead.
  std::string UserUninstallKey;
};

class TWin32Desktop final : public IDesktop {
 public:
  TWin32Desktop() = default;
  explicit TWin32Desktop(TShellPlaces places) : places_(std::move(places)) {}

  // A Run value is put back under the key of the places it was written with.
  bool Undo(const TDesktopChange& change) override;
  // The places: links in the desktop folder or the Programs folder and below, the folders
  // of those, a Run value and an entry in the list of installed programs; an old link must
  // be a shell link, an old Run value or entry must lead into the install directory. The
  // rights of a folder are left to the system's access lists.
  bool MayUndo(const TDesktopChange& change) const override;

  // False as well when the name or folder holds a character that no file name may hold,
  // or a link of that name exists that leads anywhere but into the install directory.
  // Throws Exception when the shell link object cannot be made at all.
  bool CreateShortcut(const std::string& target, const std::string& name, const std::string& folder) override;
  // A value that already holds the same text is left as it is; one that starts a program
  // in the install directory is replaced; any other belongs to another program and is
  // left alone (false). False when programPath is empty, the key cannot be opened or
  // created (an ordinary user may not write below HKEY_LOCAL_MACHINE), or the value
  // cannot be written.
  bool RegisterAutostart(const std::string& valueName, const std::string& programPath) override;
  // owner: the window that owns any message the shell shows. False when the shell could
  // not start programPath (missing, no program for its kind of file).
  bool StartProgram(TWindowHandle owner, const std::string& programPath) override;
  void SetInstallDirectory(const std::string& dir) override { installDir_ = dir; }
  bool RemoveShortcut(const std::string& name, const std::string& folder) override;
  bool RemoveAutostart(const std::string& valueName) override;
  // Below the Uninstall key, as string values and EstimatedSize as a DWORD; an entry
  // of that key that names another install location belongs to another program (false).
  bool RegisterUninstallEntry(const TUninstallEntry& entry) override;
  bool RemoveUninstallEntry(const std::string& key) override;

 private:
  // Whether program (a full path) lies inside the install directory.
  bool InInstallDirectory(const std::wstring& program) const;

  TShellPlaces places_;
  std::string installDir_;
};

}  // namespace zar
