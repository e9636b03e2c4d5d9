#pragma once
// The install record: what one successful run put into the install directory and onto
// the desktop, kept in the install directory as a text file so that the install can be
// verified, updated and removed later by this system alone.
//
// One record per line, fields separated by tabs, "\" escaping a tab ("\t"), a line feed
// ("\n"), a carriage return ("\r") and itself ("\\") inside a field. Paths below the
// install directory are relative to it, their levels joined by "/". The first line is
// "zar-install-record<TAB>1"; then, in this order:
//   title<TAB>TEXT                 the package's 项目名称= value (may be empty)
//   type<TAB>single|client|server  one line per install type ticked
//   time<TAB>YYYY-MM-DDTHH:MM:SSZ  when the run ended (UTC)
//   folder<TAB>PATH                a folder the run made, parents first
//   file<TAB>PATH<TAB>SIZE<TAB>MD5 a file the run wrote: bytes, 32 lowercase hex digits
//   shortcut<TAB>FOLDER<TAB>NAME<TAB>TARGET   a shortcut made (FOLDER empty: the desktop)
//   autostart<TAB>NAME<TAB>TARGET  the autostart entry or Run value made
//   uninstall<TAB>KEY              the entry in the system's list of programs (Windows)
// A line of any other form makes the whole record unreadable: nothing is guessed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/install_dir_names.h"

namespace zar {

struct TRecordedFile {
  std::string Path;  // relative, "/"-separated
  int64_t Size = 0;
  std::string Md5;   // 32 lowercase hex digits
  bool operator==(const TRecordedFile&) const = default;
};

struct TRecordedShortcut {
  std::string Folder;  // Start-menu folder as the settings line gave it; empty: the desktop
  std::string Name;
  std::string Target;  // relative, "/"-separated
  bool operator==(const TRecordedShortcut&) const = default;
};

struct TRecordedAutostart {
  std::string Name;    // the entry's or value's name as the run gave it
  std::string Target;  // relative, "/"-separated
  bool operator==(const TRecordedAutostart&) const = default;
};

struct TInstallRecord {
  std::string Title;
  std::vector<std::string> Types;
  std::string Time;
  std::vector<std::string> Folders;
  std::vector<TRecordedFile> Files;
  std::vector<TRecordedShortcut> Shortcuts;
  std::vector<TRecordedAutostart> Autostarts;
  std::string UninstallKey;
  bool operator==(const TInstallRecord&) const = default;
};

// The record's text.
std::string FormatInstallRecord(const TInstallRecord& record);
// The same text in pieces handed to sink, with the files that forEachFile visits in place
// of record.Files: a record of many files is never held whole, text or files.
using TRecordedFileVisit = std::function<void(const TRecordedFile&)>;
void FormatInstallRecord(const TInstallRecord& record, const std::function<void(const TRecordedFileVisit&)>& forEachFile,
                         const std::function<void(std::string_view)>& sink);
// The record from its text. Exception "安装记录已损坏：第N行" for a line that is not one of
// the forms above or longer than any line the run writes.
TInstallRecord ParseInstallRecord(std::string_view text);

// The record's file in installDir.
std::string InstallRecordPath(const std::string& installDir);
// The record in installDir; nullopt when there is none. Opened inside the install
// directory's handle, never through a link, and read in pieces: a line longer than any the
// run writes is refused as ParseInstallRecord refuses a damaged one, before it is read
// whole. Exception "不能读取安装记录"…"：这是一个链接" (or a folder, or no regular file)
// when something else stands under the record's name, exceptions as ParseInstallRecord,
// and EInOutError when it cannot be read.
std::optional<TInstallRecord> ReadInstallRecord(const std::string& installDir);

// The current time as the record writes it.
std::string RecordTimeNow();
// A path below the install directory as the record writes it: relative, "/"-separated.
// Empty when path does not lie below installDir.
std::string RecordedPath(const std::string& installDir, const std::string& path);
// A recorded path joined to installDir with this system's separators; nullopt when it
// could lead anywhere else (absolute, a drive, a "..", an empty or "." level, a name this
// system cannot hold) or names one of the install's own files (the record, the log, the
// journal, the lock, a scratch name at any level; the copies of the settings lines and the
// table are the run's files and are recorded). Whether a level is a link is asked where
// the path is used, through folder handles (TRecordedTree).
std::optional<std::string> InstalledPath(const std::string& installDir, std::string_view recorded);

}  // namespace zar
