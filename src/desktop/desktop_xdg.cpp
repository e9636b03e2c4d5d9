#include "desktop/desktop_xdg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>

#include "desktop/desktop_changes.h"
#include "desktop/desktop_entry.h"
#include "desktop/xdg_dirs.h"
#include "desktop/xdg_menu.h"
#include "formats/path_components.h"
#include "formats/settings.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/spawn.h"

namespace zar {

namespace {

constexpr std::string_view kEntryExtension = ".desktop";

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// An entry is run from wherever the shell stands, so a relative path would not hold.
std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

// The working directory a link gets: the path up to and including its last "/". Only
// "/" counts: by now the path is this system's own, where "\" may stand in a name.
std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A folder written for Windows separates its levels with "\".
std::string WithSlashes(std::string folder) {
  for (char& c : folder)
    if (c == '\\') c = '/';
  return folder;
}

// The folder a shortcut goes to, made when missing (each level noted first); nullopt
// when it cannot be.
std::optional<std::string> LinkFolder(const std::string& menuFolder, const TDesktopChangeNote& note) {
  if (menuFolder.empty()) {
    const std::string desktop = XdgDesktopDir();
    if (desktop.empty() || !MakeNotedFolders(desktop, note)) return std::nullopt;
    return desktop;
  }
  const std::string programs = XdgApplicationsDir();
  if (programs.empty() || !MakeNotedFolders(programs, note)) return std::nullopt;
  // One level only, as the Start menu makes it: a missing parent level is a failure.
  const std::string folder = programs + "/" + WithSlashes(menuFolder);
  if (!MakeNotedFolder(folder, note)) return std::nullopt;
  return folder;
}

// The argument list that the Exec key of an existing entry runs; nullopt when the file
// cannot be read or names no plain argument list.
std::optional<std::vector<std::string>> ExecOfEntry(const std::string& path) {
  std::string text;
  try {
    text = ReadFileBytes(path);
  } catch (const EInOutError&) {
    return std::nullopt;  // an unreadable entry is replaced like a foreign one
  }
  const std::optional<std::string> exec = FindEntryValue(text, "Exec");
  if (!exec) return std::nullopt;
  return SplitExecArguments(UnescapeEntryValue(*exec));
}

bool WriteEntry(const std::string& path, const TDesktopEntry& entry, bool executable, const TDesktopChangeNote& note) {
  // Durable: a shortcut that a crash leaves empty would stay broken for good.
  return WriteNotedFile(path, FormatDesktopEntry(entry), TWriteOptions{.Executable = executable, .Durable = true}, note);
}

}  // namespace

bool TXdgDesktop::MayReplace(const std::string& path) const {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return true;
  if (!S_ISREG(info.st_mode) || installDir_.empty()) return false;
  const std::optional<std::vector<std::string>> exec = ExecOfEntry(path);
  if (!exec || exec->empty()) return false;
  const std::string& program = exec->front() == "xdg-open" && exec->size() > 1 ? (*exec)[1] : exec->front();
  const std::filesystem::path own = std::filesystem::path(AbsolutePath(installDir_)).lexically_normal();
  const std::filesystem::path ran = std::filesystem::path(program).lexically_normal();
  const auto [ownEnd, ranAt] = std::mismatch(own.begin(), own.end(), ran.begin(), ran.end());
  // Inside: every level of the folder matches, and a file follows.
  return ranAt != ran.end() && (ownEnd == own.end() || (ownEnd->empty() && std::next(ownEnd) == own.end()));
}

std::vector<std::string> TXdgDesktop::ExecFor(const std::string& path) {
  if (IsExecutableFile(path)) return {path};
  return {"xdg-open", path};
}

bool TXdgDesktop::CreateShortcut(const std::string& target, const std::string& name, const std::string& folder) {
  if (!FileExists(target)) return false;
  // A name or folder from the package must not put the link anywhere else.
  // A folder that names the applications folder itself is no folder: the link would take
  // the place of another program's entry there.
  const std::string menuFolder = LeadsNowhere(Trim(folder)) ? std::string() : Trim(folder);
  if (EscapesFolder(name) || HasPathSeparator(name) || EscapesFolder(menuFolder)) return false;
  const std::string program = AbsolutePath(target);
  if (!EntryCanCarry(name) || !EntryCanCarry(program)) return false;

  const TDesktopChangeNote note = [this](const TDesktopChange& change) { Note(change); };
  const std::optional<std::string> linkFolder = LinkFolder(menuFolder, note);
  if (!linkFolder) return false;
  const TDesktopEntry entry{name, ExecFor(program), DirectoryPart(program), false};
  const std::string path = *linkFolder + "/" + name + std::string(kEntryExtension);
  if (!MayReplace(path)) return false;
  // Desktop shells only launch links on the desktop that carry the executable bit.
  // A Start-menu folder shows as a submenu, which names every entry of the folder.
  return WriteEntry(path, entry, menuFolder.empty(), note) &&
         (menuFolder.empty() || WriteXdgMenuFolder(menuFolder, note));
}

bool TXdgDesktop::RegisterAutostart(const std::string& valueName, const std::string& programPath) {
  if (programPath.empty() || EscapesFolder(valueName) || HasPathSeparator(valueName)) return false;
  const std::string program = AbsolutePath(programPath);
  const std::string entryName = valueName.empty() ? "default" : valueName;
  if (!EntryCanCarry(entryName) || !EntryCanCarry(program)) return false;

  const TDesktopChangeNote note = [this](const TDesktopChange& change) { Note(change); };
  const std::string folder = XdgAutostartDir();
  if (!MakeNotedFolders(folder, note)) return false;
  const std::string path = folder + "/" + entryName + std::string(kEntryExtension);
  const std::vector<std::string> exec = ExecFor(program);
  if (FileExists(path) && ExecOfEntry(path) == exec) return true;
  if (!MayReplace(path)) return false;
  return WriteEntry(path, TDesktopEntry{entryName, exec, DirectoryPart(program), true}, false, note);
}

bool TXdgDesktop::LeadsInside(const std::string& path) const {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && MayReplace(path);
}

bool TXdgDesktop::RemoveShortcut(const std::string& name, const std::string& folder) {
  const std::string menuFolder = LeadsNowhere(Trim(folder)) ? std::string() : Trim(folder);
  if (name.empty() || EscapesFolder(name) || HasPathSeparator(name) || EscapesFolder(menuFolder)) return false;
  const std::string linkFolder =
      menuFolder.empty() ? XdgDesktopDir() : XdgApplicationsDir() + "/" + WithSlashes(menuFolder);
  if (linkFolder.empty() || linkFolder.front() != '/') return false;
  const std::string path = linkFolder + "/" + name + std::string(kEntryExtension);
  if (!LeadsInside(path)) return false;
  const TDesktopChangeNote note = [this](const TDesktopChange& change) { Note(change); };
  NoteFileChange(path, note);
  if (!RemovePath(path)) return false;
  if (menuFolder.empty()) return true;
  if (!FolderNames(linkFolder).empty()) {
    // The submenu names the entries that are left.
    WriteXdgMenuFolder(menuFolder, note);
    return true;
  }
  // The last entry went: the submenu goes with its folder.
  for (const std::string& file : XdgMenuFiles(menuFolder)) {
    if (!FileExists(file)) continue;
    NoteFileChange(file, note);
    RemovePath(file);
  }
  RemovePath(linkFolder);
  return true;
}

bool TXdgDesktop::RemoveAutostart(const std::string& valueName) {
  if (EscapesFolder(valueName) || HasPathSeparator(valueName)) return false;
  const std::string folder = XdgAutostartDir();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + (valueName.empty() ? "default" : valueName) + std::string(kEntryExtension);
  if (!LeadsInside(path)) return false;
  NoteFileChange(path, [this](const TDesktopChange& change) { Note(change); });
  return RemovePath(path);
}

bool TXdgDesktop::Undo(const TDesktopChange& change) { return UndoFileChange(change); }

namespace {

// Whether path is absolute and every level of it a plain name: no empty level, "." or "..".
bool IsPlainAbsolutePath(const std::string& path) {
  if (path.size() < 2 || path.front() != '/') return false;
  for (const std::string_view level : PathComponents(std::string_view(path).substr(1)))
    if (level.empty() || level == "." || level == "..") return false;
  return true;
}

bool IsBelow(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

bool TXdgDesktop::RunsInside(const std::string& entryText) const {
  const std::optional<std::string> value = FindEntryValue(entryText, "Exec");
  if (!value || installDir_.empty()) return false;
  const std::optional<std::vector<std::string>> exec = SplitExecArguments(UnescapeEntryValue(*value));
  if (!exec || exec->empty()) return false;
  const std::string& program = exec->front() == "xdg-open" && exec->size() > 1 ? (*exec)[1] : exec->front();
  // The run that wrote it may have named the folder through a link or with doubled slashes.
  std::error_code ec;
  const std::filesystem::path own = std::filesystem::weakly_canonical(AbsolutePath(installDir_), ec);
  if (ec) return false;
  const std::filesystem::path ran = std::filesystem::weakly_canonical(program, ec);
  if (ec) return false;
  const auto [ownEnd, ranAt] = std::mismatch(own.begin(), own.end(), ran.begin(), ran.end());
  return ownEnd == own.end() && ranAt != ran.end();
}

bool TXdgDesktop::MayUndo(const TDesktopChange& change) const {
  const std::string& where = change.Where;
  if (!IsPlainAbsolutePath(where)) return false;
  const std::string desktop = XdgDesktopDir();
  const std::string applications = XdgApplicationsDir();
  const std::string autostart = XdgAutostartDir();
  const std::string folder = ParentOf(where);
  const std::string name = where.substr(folder.size() + 1);
  const bool entryFolder = (!desktop.empty() && folder == desktop) || folder == autostart ||
                           (!applications.empty() && (folder == applications || IsBelow(folder, applications)));
  switch (change.Kind) {
    case TDesktopChange::TKind::Folder: {
      // Only a folder the run made, which an undo removes when it is empty.
      if (change.Existed) return false;
      if (!applications.empty() && (where == applications || IsBelow(where, applications))) return true;
      const std::string home = XdgHome();
      std::vector<std::string> places{desktop, autostart};
      // The folders of the submenu files, as those of any one folder's files show them.
      for (const std::string& file : XdgMenuFiles("x")) places.push_back(ParentOf(file));
      for (const std::string& place : places) {
        if (place.empty()) continue;
        // The place itself, or a level of it below the home folder that was missing.
        if (where == place || (IsBelow(place, where) && IsBelow(where, home))) return true;
      }
      return false;
    }
    case TDesktopChange::TKind::File:
      if (IsTemporaryFileName(name)) {
        return !change.Existed && (entryFolder || IsXdgMenuFile(folder + "/zarsetup-.menu", false, "") ||
                                   IsXdgMenuFile(folder + "/zarsetup-.directory", false, ""));
      }
      if (entryFolder && name.ends_with(kEntryExtension)) return !change.Existed || RunsInside(change.Before);
      return IsXdgMenuFile(where, change.Existed, change.Before);
    case TDesktopChange::TKind::Value:
    case TDesktopChange::TKind::Entry:
      break;
  }
  return false;
}

bool TXdgDesktop::StartProgram(TWindowHandle /*owner*/, const std::string& programPath) {
  if (programPath.empty()) return false;
  const std::string program = AbsolutePath(programPath);
  std::error_code ec;
  if (!std::filesystem::exists(program, ec)) return false;
  const std::vector<std::string> exec = ExecFor(program);
  return SpawnDetached(exec, exec.front() == "xdg-open");
}

}  // namespace zar
