#pragma once
// The desktop seam on freedesktop systems (Linux and other Unix desktops):
// - desktop shortcut: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else
//   $HOME/Desktop, + "/" + name + ".desktop", executable;
// - Start-menu shortcut: $XDG_DATA_HOME/applications (default ~/.local/share/applications)
//   + "/" + folder + "/" + name + ".desktop", "\" in folder read as "/";
// - autostart: the first entry of $XDG_CONFIG_DIRS (default /etc/xdg) + "/autostart/" +
//   value name (empty: "default") + ".desktop", with X-GNOME-Autostart-enabled=true;
// - program start: posix_spawn of an executable file, xdg-open for anything else.
// The environment is read at every call; the object holds only the install directory.

#include <string>
#include <vector>

#include "desktop/desktop.h"

namespace zar {

class TXdgDesktop final : public IDesktop {
 public:
  bool Undo(const TDesktopChange& change) override;
  // The places: the desktop folder, the applications folder and the folders below it, the
  // autostart folder (entries whose old content starts a program in the install directory
  // or was none), the submenu files, their temporary files, and the missing levels of
  // those folders below the home folder.
  bool MayUndo(const TDesktopChange& change) const override;
  bool CreateShortcut(const std::string& target, const std::string& name, const std::string& folder) override;
  // An entry whose Exec already runs exactly programPath is left as it is; any other is
  // replaced. False when programPath is empty, valueName would leave the autostart
  // folder, or the entry cannot be written there (an ordinary user may not).
  bool RegisterAutostart(const std::string& valueName, const std::string& programPath) override;
  // owner is not used: a program started here opens its own windows. False when
  // programPath names nothing, or neither it nor xdg-open can be started.
  bool StartProgram(TWindowHandle owner, const std::string& programPath) override;
  void SetInstallDirectory(const std::string& dir) override { installDir_ = dir; }
  bool RemoveShortcut(const std::string& name, const std::string& folder) override;
  bool RemoveAutostart(const std::string& valueName) override;

  // The Exec argument list that runs path: path itself when it is an executable file,
  // else xdg-open with path, which opens a document in its usual program.
  static std::vector<std::string> ExecFor(const std::string& path);

 private:
  // Whether an entry may be written at path: none is there, or the one there runs a
  // program in the install directory, so an earlier install of this package wrote it.
  bool MayReplace(const std::string& path) const;
  // Whether an entry stands at path and runs a program in the install directory.
  bool LeadsInside(const std::string& path) const;
  // Whether the entry text runs a program in the install directory, under any spelling of it.
  bool RunsInside(const std::string& entryText) const;

  std::string installDir_;
};

}  // namespace zar
