#pragma once
// Where the freedesktop shell looks for the user's desktop, the menu entries and the
// machine-wide autostart entries. The environment is read at every call; nothing is
// created here.

#include <optional>
#include <string>
#include <string_view>

namespace zar {

// $HOME, else the home folder of the user's account; empty when neither is known.
std::string XdgHome();
// $XDG_CONFIG_HOME when absolute, else home + "/.config"; empty without a home.
std::string XdgConfigHome();
// $XDG_DATA_HOME when absolute, else home + "/.local/share"; empty without a home.
std::string XdgDataHome();
// The first absolute entry of the colon list $XDG_CONFIG_DIRS, else "/etc/xdg".
std::string XdgFirstConfigDir();

// The folder that key (such as "XDG_DESKTOP_DIR") names in the text of a user-dirs.dirs
// file, "$HOME" expanded to home; nullopt when no line sets it to "$HOME…" or an
// absolute path. The last such line counts.
std::optional<std::string> ParseUserDir(std::string_view fileText, std::string_view key, const std::string& home);

// XDG_DESKTOP_DIR of config home + "/user-dirs.dirs", else home + "/Desktop"; empty
// without a home.
std::string XdgDesktopDir();
// Data home + "/applications", the menu's own folder for the user's entries.
std::string XdgApplicationsDir();
// The first config dir + "/autostart", read by every session at logon.
std::string XdgAutostartDir();

}  // namespace zar
