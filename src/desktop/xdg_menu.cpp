/*
 * Writes the files that make a folder of the user's applications folder show as a submenu of the
 * freedesktop menu. For a folder of levels, XdgMenuFiles lists one .directory file for each
 * leading run of levels under data home's desktop-directories, then one merge .menu file under
 * config home's menus/applications-merged. Every file is named with a fixed prefix plus the hex of
 * the joined levels. WriteXdgMenuFolder writes the .directory files, lists the .desktop files of
 * the applications subfolder and writes the .menu that names them, passing note to every folder
 * and file it makes. IsXdgMenuFile recognises these files by place, prefix and opening text.
 */
#include "desktop/xdg_menu.h"

#include <algorithm>

#include "desktop/desktop_changes.h"
#include "desktop/desktop_entry.h"
#include "desktop/xdg_dirs.h"
#include "formats/path_components.h"
#include "platform/atomic_file.h"
#include "platform/directory_listing.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace zar {

namespace {

// IsXdgMenuFile claims only names that start with this prefix.
constexpr char kFilePrefix[] = "zarsetup-";

// The folder's levels; "\" and "/" separate them, empty levels lead nowhere.
std::vector<std::string> Levels(const std::string& folder) {
  std::vector<std::string> levels;
  for (const std::string_view part : PathComponents(folder))
    if (!part.empty()) levels.emplace_back(part);
  return levels;
}

// The levels joined with "/": the same folder however its separators were written.
std::string Canonical(const std::vector<std::string>& levels, size_t count) {
  // With levels {"Games","Cards"}, count 1 gives "Games" and count 2 gives "Games/Cards".
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i == 0 ? "" : "/") + levels[i];
  return out;
}

// Two lowercase digits per byte, high half first: "A/b" gives "412f62". Any level text thus gives
// a file name of hex digits only, and different folders give different names.
std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
  }
  return out;
}

// Count picks how many leading levels the file stands for: 1 for the top level, levels.size() for
// the whole folder.
std::string DirectoryFileName(const std::vector<std::string>& levels, size_t count) {
  return kFilePrefix + Hex(Canonical(levels, count)) + ".directory";
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> XdgMenuFiles(const std::string& folder) {
  const std::vector<std::string> levels = Levels(folder);
  const std::string data = XdgDataHome();
  const std::string config = XdgConfigHome();
  // A folder with no levels or a missing home gives no files, which WriteXdgMenuFolder treats as
  // failure.
  if (levels.empty() || data.empty() || config.empty()) return {};
  std::vector<std::string> files;
  for (size_t count = 1; count <= levels.size(); ++count)
    files.push_back(data + "/desktop-directories/" + DirectoryFileName(levels, count));
  // One .menu per whole folder, written last in the list, which WriteXdgMenuFolder relies on.
  files.push_back(config + "/menus/applications-merged/" + kFilePrefix + Hex(Canonical(levels, levels.size())) +
                  ".menu");
  return files;
}

// When the file existed, its old text must start the way the writers here start theirs, so a
// foreign file with a like name in those folders is not claimed.
bool IsXdgMenuFile(const std::string& path, bool existed, const std::string& before) {
  const std::string data = XdgDataHome();
  const std::string config = XdgConfigHome();
  const size_t slash = path.rfind('/');
  if (data.empty() || config.empty() || slash == std::string::npos) return false;
  const std::string folder = path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  if (!name.starts_with(kFilePrefix)) return false;
  if (folder == data + "/desktop-directories" && name.ends_with(".directory"))
    return !existed || before.starts_with("[Desktop Entry]\nType=Directory\n");
  if (folder == config + "/menus/applications-merged" && name.ends_with(".menu"))
    return !existed || before.starts_with("<!DOCTYPE Menu ");
  return false;
}

std::string FormatXdgMenu(const std::string& folder, const std::vector<std::string>& entryIds) {
  const std::vector<std::string> levels = Levels(folder);
  std::string out =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n";
  std::string indent = "  ";
  // Each level opens a nested Menu with its Name and Directory, so for "Games/Cards" the Include
  // sits inside Applications, then Games, then Cards.
  for (size_t count = 1; count <= levels.size(); ++count) {
    out += indent + "<Menu>\n";
    indent += "  ";
    out += indent + "<Name>" + XmlEscaped(levels[count - 1]) + "</Name>\n";
    out += indent + "<Directory>" + XmlEscaped(DirectoryFileName(levels, count)) + "</Directory>\n";
  }
  out += indent + "<Include>\n";
  for (const std::string& id : entryIds) out += indent + "  <Filename>" + XmlEscaped(id) + "</Filename>\n";
  out += indent + "</Include>\n";
  // Closes as many Menu elements as were opened, taking back two spaces of indent each time.
  for (size_t count = levels.size(); count >= 1; --count) {
    indent.resize(indent.size() - 2);
    out += indent + "</Menu>\n";
  }
  out += "</Menu>\n";
  return out;
}

bool WriteXdgMenuFolder(const std::string& folder, const TDesktopChangeNote& note) {
  const std::vector<std::string> levels = Levels(folder);
  const std::vector<std::string> files = XdgMenuFiles(folder);
  if (files.empty()) return false;
  // files[k] is the .directory for the first k+1 levels, as XdgMenuFiles lists them in that order.
  for (size_t k = 0; k < levels.size(); ++k) {
    const std::string& path = files[k];
    const std::string text =
        "[Desktop Entry]\nType=Directory\nName=" + EscapeEntryValue(levels[k]) + "\n";
    if (!MakeNotedFolders(path.substr(0, path.rfind('/')), note)) return false;
    if (!WriteNotedFile(path, text, TWriteOptions{.Durable = true}, note)) return false;
  }
  // The menu shell knows an entry of a subfolder by the subfolder's levels and its file
  // name joined with "-".
  std::vector<std::string> ids;
  try {
    // Only non-folder .desktop files of that exact subfolder count. For folder "Games\Cards", the
    // file "solo.desktop" gives the id "Games-Cards-solo.desktop".
    for (const TDirectoryEntry& entry : ListDirectory(XdgApplicationsDir() + "/" + Canonical(levels, levels.size()))) {
      if (!entry.IsDirectory && entry.Name.ends_with(".desktop")) {
        std::string id;
        for (const std::string& level : levels) id += level + "-";
        ids.push_back(id + entry.Name);
      }
    }
  } catch (const EInOutError&) {
    // The .directory files written above stay in place, and no .menu is written.
    return false;
  }
  // Sorted, so the same entries always give the same menu text.
  std::sort(ids.begin(), ids.end());
  const std::string& menu = files.back();
  if (!MakeNotedFolders(menu.substr(0, menu.rfind('/')), note)) return false;
  return WriteNotedFile(menu, FormatXdgMenu(folder, ids), TWriteOptions{.Durable = true}, note);
}

}  // namespace zar
