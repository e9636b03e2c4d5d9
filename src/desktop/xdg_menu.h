#pragma once
// A Start-menu folder as a submenu of the freedesktop application menu: one directory
// entry per folder level ($XDG_DATA_HOME/desktop-directories/zarsetup-<id>.directory,
// its name shown as the submenu's title) and one merged menu file per folder
// ($XDG_CONFIG_HOME/menus/applications-merged/zarsetup-<id>.menu) that names each entry
// of the folder's applications subfolder by its desktop-file ID ("<level>-…-<file>").
// <id> is the hex of the folder's UTF-8 text, so the files of one folder are found again
// by its name alone, and each can be removed alone.

#include <string>
#include <vector>

#include "desktop/desktop.h"

namespace zar {

// The files that make folder a submenu, directory entries first (outermost level first),
// the menu file last.
std::vector<std::string> XdgMenuFiles(const std::string& folder);
// Writes those files, the menu naming the entries now in the folder's applications
// subfolder; false when one of them cannot be written, the subfolder cannot be read or
// there is no home. Each file and folder is told to note before it changes.
bool WriteXdgMenuFolder(const std::string& folder, const TDesktopChangeNote& note = {});

// Whether path is one of the files XdgMenuFiles names for some folder, and before (what
// stood there, when anything did) a text of the kind WriteXdgMenuFolder writes there.
bool IsXdgMenuFile(const std::string& path, bool existed, const std::string& before);

// The menu file's text for folder ("\" or "/" separating its levels) and the
// desktop-file IDs of its entries.
std::string FormatXdgMenu(const std::string& folder, const std::vector<std::string>& entryIds);

}  // namespace zar
