#include "desktop/desktop_win32.h"

// windows.h first: the shell's headers build on it.
#include "platform/win32_text.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <optional>
#include <vector>

#include "desktop/desktop_changes.h"
#include "desktop/win32_guards.h"
#include "formats/path_components.h"
#include "formats/settings.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/name_rules.h"
#include "platform/paths.h"

namespace zar {

namespace {

using win32::TComInit;
using win32::TComPtr;
using win32::TRegKey;

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kLinkExtension[] = L".lnk";

// A name, or a level of a folder, that Windows can store as it is: none of the
// characters it refuses in file names.
bool FitsFileName(std::string_view name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
      return false;
  return true;
}

bool FitsFolder(std::string_view folder) {
  for (const std::string_view part : PathComponents(folder)) {
    if (!FitsFileName(part)) return false;
  }
  return true;
}

// A link and a Run value outlive the current directory: they hold the full path.
std::wstring AbsolutePath(const std::string& path) {
  std::wstring wide = win32::Wide(path);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::vector<wchar_t> full(needed);
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  return length == 0 || length >= needed ? wide : std::wstring(full.data(), length);
}

// The working directory of a link: the path up to and including its last "\", "/" or ":".
std::wstring DirectoryPart(const std::wstring& path) {
  const size_t at = path.find_last_of(L"\\/:");
  return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

std::string WithBackslashes(std::string folder) {
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder;
}

// The shell's folder, made when missing; "" when the shell knows none.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path))) folder = win32::Utf8(path);
  ::CoTaskMemFree(path);
  return folder;
}

std::string PlaceOr(const std::string& given, REFKNOWNFOLDERID id, const TDesktopChangeNote& note) {
  if (given.empty()) return KnownFolder(id);
  return MakeNotedFolders(given, note) ? given : std::string();
}

// The folder a link goes to, a missing one noted before it is made; nullopt when it
// cannot be had.
std::optional<std::string> LinkFolder(const TShellPlaces& places, const std::string& menuFolder,
                                      const TDesktopChangeNote& note) {
  if (menuFolder.empty()) {
    const std::string desktop = PlaceOr(places.Desktop, FOLDERID_Desktop, note);
    if (desktop.empty()) return std::nullopt;
    return desktop;
  }
  const std::string programs = PlaceOr(places.Programs, FOLDERID_Programs, note);
  if (programs.empty()) return std::nullopt;
  // One level only, as the Start menu makes it: a missing parent level is a failure.
  const std::string folder = programs + "\\" + WithBackslashes(menuFolder);
  if (!MakeNotedFolder(folder, note)) return std::nullopt;
  return folder;
}

// The Run key of places, opened (made when missing) for reading and writing.
bool OpenRunKey(const TShellPlaces& places, TRegKey& key) {
  const bool ofUser = !places.UserRunKey.empty();
  const std::wstring keyPath = ofUser ? win32::Wide(places.UserRunKey) : std::wstring(kRunKey);
  return ::RegCreateKeyExW(ofUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) == ERROR_SUCCESS;
}

bool SetStringValue(HKEY key, const std::wstring& name, const std::wstring& data) {
  const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes) ==
         ERROR_SUCCESS;
}

[[noreturn]] void ThrowLinkError(HRESULT result) {
  throw Exception("Cannot create a shell link: " + win32::ErrorText(static_cast<DWORD>(result)));
}

// The text a value of the Run key holds; nullopt when it is missing or no string.
std::optional<std::wstring> StringValue(HKEY key, const std::wstring& name) {
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(data.data());  // up to the first NUL, which need not be stored
}

// The program a Run value starts: the quoted text, else the text up to the first blank.
std::wstring ProgramOfCommand(const std::wstring& command) {
  if (!command.empty() && command.front() == L'"') {
    const size_t close = command.find(L'"', 1);
    return command.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
  }
  return command.substr(0, command.find(L' '));
}

// The target of an existing shell link; "" when it cannot be read.
std::wstring LinkTarget(IShellLinkW& link, const std::wstring& linkPath) {
  TComPtr<IPersistFile> file;
  if (FAILED(link.QueryInterface(IID_IPersistFile, file.PutVoid())) || FAILED(file->Load(linkPath.c_str(), STGM_READ)))
    return std::wstring();
  std::vector<wchar_t> path(32768, L'\0');
  if (FAILED(link.GetPath(path.data(), static_cast<int>(path.size()), nullptr, SLGP_RAWPATH))) return std::wstring();
  return std::wstring(path.data());
}

}  // namespace

bool TWin32Desktop::InInstallDirectory(const std::wstring& program) const {
  if (installDir_.empty() || program.empty()) return false;
  std::wstring own = AbsolutePath(installDir_);
  if (!own.empty() && own.back() != L'\\') own += L'\\';
  const std::wstring full = AbsolutePath(win32::Utf8(program));
  return full.size() > own.size() && NameKey(win32::Utf8(full.substr(0, own.size()))) == NameKey(win32::Utf8(own));
}

bool TWin32Desktop::CreateShortcut(const std::string& target, const std::string& name, const std::string& folder) {
  if (!FileExists(target)) return false;
  // A name or folder from the package must not put the link anywhere else.
  // A folder that names the Programs folder itself is no folder: the link would take the
  // place of another program's link there.
  const std::string menuFolder = LeadsNowhere(Trim(folder)) ? std::string() : Trim(folder);
  if (EscapesFolder(name) || HasPathSeparator(name) || !FitsFileName(name) || EscapesFolder(menuFolder) ||
      !FitsFolder(menuFolder))
    return false;

  const TComInit com;
  TComPtr<IShellLinkW> link;
  HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                      IID_IShellLinkW, link.PutVoid());
  if (FAILED(result)) ThrowLinkError(result);
  TComPtr<IPersistFile> file;
  result = link->QueryInterface(IID_IPersistFile, file.PutVoid());
  if (FAILED(result)) ThrowLinkError(result);

  const std::wstring program = AbsolutePath(target);
  if (FAILED(link->SetArguments(L"")) || FAILED(link->SetDescription(L"")) || FAILED(link->SetPath(program.c_str())) ||
      FAILED(link->SetWorkingDirectory(DirectoryPart(program).c_str())))
    return false;

  const TDesktopChangeNote note = [this](const TDesktopChange& change) { Note(change); };
  const std::optional<std::string> linkFolder = LinkFolder(places_, menuFolder, note);
  if (!linkFolder) return false;
  const std::string linkPath = *linkFolder + "\\" + name + win32::Utf8(kLinkExtension);
  if (::GetFileAttributesW(win32::FilePath(linkPath).c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Only a link that an earlier install of this package made is replaced.
    TComPtr<IShellLinkW> old;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, old.PutVoid())) ||
        IsSymbolicLink(linkPath) || !InInstallDirectory(LinkTarget(*old.Get(), win32::FilePath(linkPath))))
      return false;
    NoteFileChange(linkPath, note);
    RemovePath(linkPath);
  } else {
    NoteFileChange(linkPath, note);
  }
  return SUCCEEDED(file->Save(win32::Wide(linkPath).c_str(), FALSE));
}

bool TWin32Desktop::RegisterAutostart(const std::string& valueName, const std::string& programPath) {
  if (programPath.empty()) return false;
  std::wstring data = AbsolutePath(programPath);
  // The shell splits a Run value at its first blank unless the path is quoted.
  if (data.find(L' ') != std::wstring::npos) data = L"\"" + data + L"\"";

  TRegKey key;
  if (!OpenRunKey(places_, key)) return false;
  const std::wstring name = win32::Wide(valueName);
  const std::optional<std::wstring> before = StringValue(key.Get(), name);
  if (before == data) return true;
  const bool existed = before || ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                                     ERROR_SUCCESS;
  // A value of another kind, or one that starts another program, is another program's.
  if (existed && (!before || !InInstallDirectory(ProgramOfCommand(*before)))) return false;
  Note(TDesktopChange{TDesktopChange::TKind::Value, valueName, existed, before ? win32::Utf8(*before) : "", false});
  return SetStringValue(key.Get(), name, data);
}

bool TWin32Desktop::RemoveShortcut(const std::string& name, const std::string& folder) {
  const std::string menuFolder = LeadsNowhere(Trim(folder)) ? std::string() : Trim(folder);
  if (name.empty() || EscapesFolder(name) || HasPathSeparator(name) || !FitsFileName(name) ||
      EscapesFolder(menuFolder) || !FitsFolder(menuFolder))
    return false;
  const std::string place = menuFolder.empty() ? (places_.Desktop.empty() ? KnownFolder(FOLDERID_Desktop) : places_.Desktop)
                                               : (places_.Programs.empty() ? KnownFolder(FOLDERID_Programs) : places_.Programs);
  if (place.empty()) return false;
  const std::string linkFolder = menuFolder.empty() ? place : place + "\\" + WithBackslashes(menuFolder);
  const std::string linkPath = linkFolder + "\\" + name + win32::Utf8(kLinkExtension);
  if (!FileExists(linkPath) || IsSymbolicLink(linkPath)) return false;
  const TComInit com;
  TComPtr<IShellLinkW> old;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, old.PutVoid())) ||
      !InInstallDirectory(LinkTarget(*old.Get(), win32::FilePath(linkPath))))
    return false;
  NoteFileChange(linkPath, [this](const TDesktopChange& change) { Note(change); });
  if (!RemovePath(linkPath)) return false;
  // The Start-menu folder goes once its last link went.
  if (!menuFolder.empty() && FolderNames(linkFolder).empty()) RemovePath(linkFolder);
  return true;
}

bool TWin32Desktop::RemoveAutostart(const std::string& valueName) {
  TRegKey key;
  if (!OpenRunKey(places_, key)) return false;
  const std::wstring name = win32::Wide(valueName);
  const std::optional<std::wstring> before = StringValue(key.Get(), name);
  if (!before || !InInstallDirectory(ProgramOfCommand(*before))) return false;
  Note(TDesktopChange{TDesktopChange::TKind::Value, valueName, true, win32::Utf8(*before), false});
  return ::RegDeleteValueW(key.Get(), name.c_str()) == ERROR_SUCCESS;
}

namespace {

constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const wchar_t* kEntryTexts[] = {L"DisplayName",     L"Publisher",           L"InstallLocation",
                                          L"DisplayIcon",     L"UninstallString",     L"QuietUninstallString"};

// The Uninstall keys to look in, the machine's first; a test's own key alone.
std::vector<std::pair<HKEY, std::wstring>> UninstallRoots(const TShellPlaces& places) {
  if (!places.UserUninstallKey.empty()) return {{HKEY_CURRENT_USER, win32::Wide(places.UserUninstallKey)}};
  return {{HKEY_LOCAL_MACHINE, kUninstallKey}, {HKEY_CURRENT_USER, kUninstallKey}};
}

// The entry's values as one text, "name<TAB>value" lines, for the journal.
std::string EntryText(HKEY key) {
  std::string text;
  for (const wchar_t* name : kEntryTexts) {
    if (const std::optional<std::wstring> value = StringValue(key, name))
      text += win32::Utf8(name) + "\t" + win32::Utf8(*value) + "\n";
  }
  DWORD size = 0;
  DWORD bytes = sizeof size;
  if (::RegQueryValueExW(key, L"EstimatedSize", nullptr, nullptr, reinterpret_cast<BYTE*>(&size), &bytes) ==
      ERROR_SUCCESS)
    text += "EstimatedSize\t" + std::to_string(size) + "\n";
  return text;
}

bool SetDwordValue(HKEY key, const wchar_t* name, DWORD value) {
  return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

// Writes the values of an EntryText into key.
bool SetEntryText(HKEY key, const std::string& text) {
  bool all = true;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::wstring name = win32::Wide(line.substr(0, tab));
    const std::string value = line.substr(tab + 1);
    all = (name == L"EstimatedSize" ? SetDwordValue(key, name.c_str(), static_cast<DWORD>(std::stoul(value)))
                                    : SetStringValue(key, name, win32::Wide(value))) &&
          all;
  }
  return all;
}

// Only a key name of this system's own form: one level, nothing that leads elsewhere.
bool IsEntryKey(const std::string& key) {
  return !key.empty() && key.find_first_of("\\/") == std::string::npos && key != "." && key != "..";
}

}  // namespace

bool TWin32Desktop::RegisterUninstallEntry(const TUninstallEntry& entry) {
  if (!IsEntryKey(entry.Key)) return false;
  for (const auto& [root, path] : UninstallRoots(places_)) {
    TRegKey key;
    DWORD disposition = 0;
    if (::RegCreateKeyExW(root, (path + L"\\" + win32::Wide(entry.Key)).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, key.Put(), &disposition) != ERROR_SUCCESS)
      continue;  // the machine's list needs an administrator: the user's own then
    const bool existed = disposition == REG_OPENED_EXISTING_KEY;
    if (existed) {
      const std::optional<std::wstring> location = StringValue(key.Get(), L"InstallLocation");
      if (location && !InInstallDirectory(*location + L"\\x")) return false;
    }
    Note(TDesktopChange{TDesktopChange::TKind::Entry, (root == HKEY_CURRENT_USER ? "HKCU\t" : "HKLM\t") + entry.Key,
                        existed, existed ? EntryText(key.Get()) : "", false});
    const std::string values[] = {entry.DisplayName,     entry.Publisher,       entry.InstallLocation,
                                  entry.DisplayIcon,     entry.UninstallString, entry.QuietUninstallString};
    bool all = true;
    for (size_t i = 0; i < std::size(kEntryTexts); ++i) {
      if (!values[i].empty()) all = SetStringValue(key.Get(), kEntryTexts[i], win32::Wide(values[i])) && all;
    }
    all = SetDwordValue(key.Get(), L"EstimatedSize", static_cast<DWORD>(entry.EstimatedSizeKb)) && all;
    all = SetDwordValue(key.Get(), L"NoModify", 1) && SetDwordValue(key.Get(), L"NoRepair", 1) && all;
    return all;
  }
  return false;
}

bool TWin32Desktop::RemoveUninstallEntry(const std::string& key) {
  if (!IsEntryKey(key)) return false;
  for (const auto& [root, path] : UninstallRoots(places_)) {
    const std::wstring keyPath = path + L"\\" + win32::Wide(key);
    std::string before;
    {
      TRegKey entry;
      if (::RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, entry.Put()) != ERROR_SUCCESS) continue;
      const std::optional<std::wstring> location = StringValue(entry.Get(), L"InstallLocation");
      // An entry that lists another install is another program's.
      if (!location || !InInstallDirectory(*location + L"\\x")) continue;
      before = EntryText(entry.Get());
    }
    Note(TDesktopChange{TDesktopChange::TKind::Entry, (root == HKEY_CURRENT_USER ? "HKCU\t" : "HKLM\t") + key, true,
                        before, false});
    return ::RegDeleteTreeW(root, keyPath.c_str()) == ERROR_SUCCESS;
  }
  return false;
}

bool TWin32Desktop::Undo(const TDesktopChange& change) {
  if (change.Kind == TDesktopChange::TKind::Entry) {
    const size_t tab = change.Where.find('\t');
    if (tab == std::string::npos) return false;
    const std::string key = change.Where.substr(tab + 1);
    if (!IsEntryKey(key)) return false;
    const HKEY root = change.Where.substr(0, tab) == "HKCU" || !places_.UserUninstallKey.empty() ? HKEY_CURRENT_USER
                                                                                               : HKEY_LOCAL_MACHINE;
    const std::wstring path =
        (places_.UserUninstallKey.empty() ? std::wstring(kUninstallKey) : win32::Wide(places_.UserUninstallKey)) +
        L"\\" + win32::Wide(key);
    if (!change.Existed) {
      const LSTATUS status = ::RegDeleteTreeW(root, path.c_str());
      return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    TRegKey entry;
    if (::RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, entry.Put(),
                          nullptr) != ERROR_SUCCESS)
      return false;
    return SetEntryText(entry.Get(), change.Before);
  }
  if (change.Kind != TDesktopChange::TKind::Value) return UndoFileChange(change);
  TRegKey key;
  if (!OpenRunKey(places_, key)) return false;
  const std::wstring name = win32::Wide(change.Where);
  if (change.Existed) return SetStringValue(key.Get(), name, win32::Wide(change.Before));
  const LSTATUS status = ::RegDeleteValueW(key.Get(), name.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

namespace {

// A full path ("C:\…" or "\\server\…") whose every level below its root is a plain name.
bool IsPlainFullPath(const std::string& path) {
  size_t start = 0;
  if (path.size() > 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) {
    start = 3;
  } else if (path.size() > 2 && IsPathDelim(path[0]) && IsPathDelim(path[1])) {
    start = 2;
  } else {
    return false;
  }
  for (const std::string_view level : PathComponents(std::string_view(path).substr(start)))
    if (level.empty() || level == "." || level == ".." || !FitsFileName(level)) return false;
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

bool SameOrBelow(const std::string& path, const std::string& folder, bool same) {
  if (folder.empty()) return false;
  const std::string key = NameKey(WithBackslashes(path));
  const std::string own = NameKey(WithBackslashes(folder));
  if (key == own) return same;
  return key.size() > own.size() + 1 && key.starts_with(own) && key[own.size()] == '\\';
}

// The first bytes of every shell link: its header size and the shell link class.
constexpr unsigned char kLinkHeader[] = {0x4C, 0x00, 0x00, 0x00, 0x01, 0x14, 0x02, 0x00, 0x00, 0x00,
                                         0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

}  // namespace

bool TWin32Desktop::MayUndo(const TDesktopChange& change) const {
  switch (change.Kind) {
    case TDesktopChange::TKind::Value:
      return !change.Existed || InInstallDirectory(ProgramOfCommand(win32::Wide(change.Before)));
    case TDesktopChange::TKind::Entry: {
      const size_t tab = change.Where.find('\t');
      if (tab == std::string::npos || !IsEntryKey(change.Where.substr(tab + 1))) return false;
      const std::string root = change.Where.substr(0, tab);
      if (root != "HKCU" && root != "HKLM") return false;
      if (!change.Existed) return true;
      // The old entry's install location is this install directory.
      const std::string mark = "InstallLocation\t";
      const size_t at = change.Before.starts_with(mark) ? 0 : change.Before.find("\n" + mark);
      if (at == std::string::npos) return false;
      const size_t from = at == 0 ? mark.size() : at + 1 + mark.size();
      const std::string location = change.Before.substr(from, change.Before.find('\n', from) - from);
      std::wstring own = AbsolutePath(installDir_);
      std::wstring theirs = AbsolutePath(location);
      while (!own.empty() && own.back() == L'\\') own.pop_back();
      while (!theirs.empty() && theirs.back() == L'\\') theirs.pop_back();
      return !installDir_.empty() && NameKey(win32::Utf8(own)) == NameKey(win32::Utf8(theirs));
    }
    case TDesktopChange::TKind::File:
    case TDesktopChange::TKind::Folder:
      break;
  }
  const std::string& where = change.Where;
  if (!IsPlainFullPath(where)) return false;
  const std::string desktop = places_.Desktop.empty() ? KnownFolder(FOLDERID_Desktop) : places_.Desktop;
  const std::string programs = places_.Programs.empty() ? KnownFolder(FOLDERID_Programs) : places_.Programs;
  // Links go into the desktop folder itself, or into the Programs folder or a folder below it.
  const auto linkFolder = [&](const std::string& folder) {
    return (SameOrBelow(folder, desktop, true) && !SameOrBelow(folder, desktop, false)) ||
           SameOrBelow(folder, programs, true);
  };
  if (change.Kind == TDesktopChange::TKind::Folder) return !change.Existed && linkFolder(where);
  if (!linkFolder(FolderOf(where))) return false;
  if (!NameKey(where).ends_with(NameKey(win32::Utf8(kLinkExtension)))) return false;
  return !change.Existed ||
         std::string_view(change.Before).starts_with(
             std::string_view(reinterpret_cast<const char*>(kLinkHeader), sizeof kLinkHeader));
}

bool TWin32Desktop::StartProgram(TWindowHandle owner, const std::string& programPath) {
  if (programPath.empty()) return false;
  const std::wstring program = AbsolutePath(programPath);
  // Some kinds of file open through handlers that need COM on this thread.
  const TComInit com;
  const HINSTANCE result = ::ShellExecuteW(reinterpret_cast<HWND>(owner), L"open", program.c_str(), nullptr, nullptr,
                                           SW_SHOWMINIMIZED);
  // Values above 32 mean started; the others are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace zar
