/*
 * Carries the install record over from an earlier install into the same directory. LoadPrevious
 * reads the old record first. NoteChanges then compares the planned destinations with the recorded
 * files and reserves an aside name for each file to back up or drop, and for the record.
 * ApplyFileChanges carries those out. FolderMade, FileWritten, ShortcutMade and AutostartMade
 * collect what the run makes into record_. RemoveDroppedDesktopEntries and WriteRecord compare
 * that with the previous record, register the uninstall entry and write the new record. Finish
 * removes earlier folders left empty and writes the log copy, swallowing any error.
 */
#include "setup/install_record_keeper.h"

#include <algorithm>
#include <cstdint>

#include "formats/file_lookup.h"
#include "platform/atomic_file.h"
#include "platform/directory_listing.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "setup/recorded_files.h"

namespace zar {

namespace {

constexpr char kBackupSuffix[] = ".bak";
constexpr char kUninstallProgram[] = "uninstall.exe";
constexpr char kLogKeptAs[] = "已被修改，保留为";
constexpr char kLogRemoved[] = "已删除";
constexpr char kLogRecordUnreadable[] = "安装目录中的安装记录无法读取，按首次安装进行：";

// Levels of a recorded path: the deeper, the more "/".
size_t Depth(const std::string& recorded) { return static_cast<size_t>(std::count(recorded.begin(), recorded.end(), '/')); }

// The new content is written and finished first. Only then is whatever sits at path moved to
// aside, and Commit puts the new file in place last, so the old file is never lost before the new
// one is ready.
void WriteKeepingAside(const std::string& path, const std::function<void(TAtomicFile&)>& write, const std::string& aside) {
  TAtomicFile file(path);
  write(file);
  file.Finish();
  // A failed rename is an error only if something is still at path; with nothing there, there was
  // nothing to keep.
  if (!aside.empty() && !RenamePath(path, aside) && PathExists(path))
    throw EInOutError("Cannot write file", path, "the file there cannot be kept aside");
  file.Commit();
}

}  // namespace

TInstallRecordKeeper::TInstallRecordKeeper(std::string installDir, IMemo& log)
    : installDir_(std::move(installDir)), log_(log) {}

// A record that cannot be read or parsed is logged with its message, and the run goes on as a
// first install: nothing from the earlier install is then backed up, dropped or removed.
void TInstallRecordKeeper::LoadPrevious() {
  try {
    previous_ = ReadInstallRecord(installDir_);
  } catch (const std::exception& error) {
    log_.Add(kLogRecordUnreadable + std::string(error.what()));
    previous_.reset();
  }
}

// Every previous file that InstalledPath accepts falls into one case. If the package writes it
// again and it was Changed, a regular non-link file gets a ".bak" copy. If the package no longer
// writes it and it was Unchanged, it is dropped. A Changed file the package no longer writes is
// left alone. states[i] belongs to previous_->Files[i].
void TInstallRecordKeeper::NoteChanges(const std::vector<std::string_view>& destinations,
                                       const std::vector<std::string>& folders, const TNoteFile& noteFile) {
  if (previous_) {
    // Only an earlier install's folders are looked up in it.
    for (const std::string& folder : folders) plannedFolders_.insert(RecordedPath(installDir_, folder));
    std::unordered_set<std::string> written;
    for (const std::string_view path : destinations) written.insert(RecordedPath(installDir_, std::string(path)));
    const std::vector<TFileState> states = CheckRecordedFiles(installDir_, *previous_);
    for (size_t i = 0; i < states.size(); ++i) {
      const TRecordedFile& file = previous_->Files[i];
      const std::optional<std::string> path = InstalledPath(installDir_, file.Path);
      if (!path) continue;
      if (written.contains(file.Path)) {
        // The user's own version outlives the update beside the new one.
        if (states[i] == TFileState::Changed && FileExists(*path) && !IsSymbolicLink(*path)) {
          const std::string copy = *path + kBackupSuffix;
          // If the package itself writes "name.bak", no copy is made, since the package's file
          // would take that place anyway.
          if (written.contains(RecordedPath(installDir_, copy))) continue;
          backups_.push_back({*path, copy, noteFile(copy)});
        }
      } else if (states[i] == TFileState::Unchanged) {
        dropped_.push_back({*path, noteFile(*path)});
      }
    }
  }
  // Reserved even without a previous record, so WriteRecord can move aside a record file that
  // failed to parse.
  recordAside_ = noteFile(InstallRecordPath(installDir_));
}

// Each copy reads the file still at backup.Path, so this must run before the package's files are
// written, or the copy would hold the new version.
void TInstallRecordKeeper::ApplyFileChanges() {
  for (const TBackup& backup : backups_) {
    WriteKeepingAside(backup.Copy, [&backup](TAtomicFile& file) { file.Write(ReadFileBytes(backup.Path)); }, backup.Aside);
    log_.Add(backup.Path + kLogKeptAs + backup.Copy);
  }
  for (const TDropped& file : dropped_) {
    // Kept aside until the run's end, so that an undo puts it back.
    if (!RenamePath(file.Path, file.Aside)) throw EInOutError("Cannot remove file", file.Path, "it cannot be moved aside");
    log_.Add(file.Path + kLogRemoved);
  }
}

// Must run after this run's shortcuts and autostarts are noted. An earlier shortcut counts as kept
// when a new one has the same folder and name, whatever its target; an autostart counts as kept by
// name alone.
void TInstallRecordKeeper::RemoveDroppedDesktopEntries(IDesktop& desktop) {
  if (!previous_) return;
  for (const TRecordedShortcut& link : previous_->Shortcuts) {
    const bool kept = std::any_of(record_.Shortcuts.begin(), record_.Shortcuts.end(), [&](const TRecordedShortcut& made) {
      return made.Folder == link.Folder && made.Name == link.Name;
    });
    if (!kept) desktop.RemoveShortcut(link.Name, link.Folder);
  }
  for (const TRecordedAutostart& entry : previous_->Autostarts) {
    const bool kept = std::any_of(record_.Autostarts.begin(), record_.Autostarts.end(),
                                  [&](const TRecordedAutostart& made) { return made.Name == entry.Name; });
    if (!kept) desktop.RemoveAutostart(entry.Name);
  }
}

// A path outside the install directory records as empty and is skipped. The linear find keeps each
// folder once.
void TInstallRecordKeeper::FolderMade(const std::string& path) {
  const std::string recorded = RecordedPath(installDir_, path);
  if (!recorded.empty() && std::find(record_.Folders.begin(), record_.Folders.end(), recorded) == record_.Folders.end())
    record_.Folders.push_back(recorded);
}

// writtenPaths_ and written_ grow in step, so the i-th path belongs to written_[i]. A path outside
// the directory is stored empty and is never listed.
void TInstallRecordKeeper::FileWritten(const std::string& path, int64_t size, const TDigest& digest) {
  writtenPaths_.Add(RecordedPath(installDir_, path));
  written_.push_back({size, digest});
}

void TInstallRecordKeeper::ShortcutMade(const std::string& folder, const std::string& name, const std::string& target) {
  record_.Shortcuts.push_back({folder, name, RecordedPath(installDir_, target)});
}

void TInstallRecordKeeper::AutostartMade(const std::string& name, const std::string& target) {
  record_.Autostarts.push_back({name, RecordedPath(installDir_, target)});
}

// Title, types and time are replaced. The folder list is sorted shallowest first; the sort is
// stable, so folders of equal depth keep their order.
void TInstallRecordKeeper::WriteRecord(const std::string& title, const std::vector<std::string>& types,
                                       IDesktop& desktop) {
  record_.Title = title;
  record_.Types = types;
  record_.Time = RecordTimeNow();
  // The earlier install's folders that this one uses as well stay recorded.
  if (previous_) {
    // A previous folder that is planned again and still exists is recorded again, so Finish does
    // not remove it.
    for (const std::string& folder : previous_->Folders) {
      const std::optional<std::string> path = InstalledPath(installDir_, folder);
      if (path && plannedFolders_.contains(folder) && DirectoryExists(*path)) FolderMade(*path);
    }
  }
  std::stable_sort(record_.Folders.begin(), record_.Folders.end(),
                   [](const std::string& a, const std::string& b) { return Depth(a) < Depth(b); });
  // A file written twice holds what was written last, in the place it was first listed:
  // shown[i] is the write whose size and digest the i-th write's line shows, kNotListed
  // when an earlier line names its path (or it has none).
  constexpr uint32_t kNotListed = UINT32_MAX;
  // Example: writes 0 "a", 1 "b", 2 "a" give shown = {2, 1, kNotListed}. "a" is listed first with
  // write 2's size and digest, then "b".
  const auto count = static_cast<uint32_t>(written_.size());
  std::vector<uint32_t> shown(count, kNotListed);
  {
    // Paths are compared by their hashes first and in full only where those agree.
    std::vector<uint64_t> hashes;
    std::vector<uint32_t> byHash;
    hashes.reserve(count);
    writtenPaths_.ForEach([&](std::string_view path) {
      if (!path.empty()) byHash.push_back(static_cast<uint32_t>(hashes.size()));
      hashes.push_back(std::hash<std::string_view>()(path));
    });
    std::sort(byHash.begin(), byHash.end(),
              [&hashes](uint32_t a, uint32_t b) { return hashes[a] != hashes[b] ? hashes[a] < hashes[b] : a < b; });
    std::vector<std::pair<std::string, uint32_t>> group;  // each path of one hash, and where it is listed
    // byHash is sorted by hash, then by write index, so each run of equal hashes is one group, in
    // write order. Distinct paths that share a hash get separate group entries through the full
    // comparison.
    for (size_t first = 0; first < byHash.size();) {
      size_t end = first + 1;
      while (end < byHash.size() && hashes[byHash[end]] == hashes[byHash[first]]) ++end;
      group.clear();
      // In write order: the first write of a path is where it is listed, the last what it shows.
      for (size_t k = first; k < end; ++k) {
        const uint32_t i = byHash[k];
        // A group of one needs no comparison, so its path is not copied.
        std::string path = end - first == 1 ? std::string() : writtenPaths_[i];
        const auto same = std::find_if(group.begin(), group.end(), [&path](const auto& seen) { return seen.first == path; });
        if (same == group.end()) {
          group.emplace_back(std::move(path), i);
          shown[i] = i;
        } else {
          shown[same->second] = i;
        }
      }
      first = end;
    }
  }
  // Replays the paths in write order, counting with i, so lines appear in first-write order. One
  // TRecordedFile is reused for every visit. Both RegisterUninstallEntry and FormatInstallRecord
  // call it and see the same list.
  const auto forEachFile = [&](const TRecordedFileVisit& visit) {
    TRecordedFile file;
    uint32_t i = 0;
    writtenPaths_.ForEach([&](std::string_view path) {
      const uint32_t write = shown[i++];
      if (write == kNotListed) return;
      file.Path.assign(path);
      file.Size = written_[write].Size;
      file.Md5 = DigestToHex(written_[write].Digest);
      visit(file);
    });
  };
  // Registered before the record is written, so the record holds the key that was set.
  RegisterUninstallEntry(title, desktop, forEachFile);
  // An earlier install's entry that this one no longer makes goes with it.
  if (previous_ && !previous_->UninstallKey.empty() && previous_->UninstallKey != record_.UninstallKey)
    desktop.RemoveUninstallEntry(previous_->UninstallKey);
  WriteKeepingAside(InstallRecordPath(installDir_), [&](TAtomicFile& file) {
    FormatInstallRecord(record_, forEachFile, [&file](std::string_view piece) { file.Write(piece); });
  }, recordAside_);
}

// Registers an entry only when a listed file's whole recorded path is uninstall.exe, matched by
// FoldCase.
void TInstallRecordKeeper::RegisterUninstallEntry(const std::string& title, IDesktop& desktop,
                                                   const std::function<void(const TRecordedFileVisit&)>& forEachFile) {
  std::optional<std::string> program;
  int64_t bytes = 0;
  forEachFile([&](const TRecordedFile& file) {
    // "Uninstall.EXE" matches, but "bin/uninstall.exe" does not, since the folder is part of the
    // compared path.
    if (!program && FoldCase(file.Path) == FoldCase(kUninstallProgram)) program = file.Path;
    bytes += file.Size;
  });
  if (!program) return;
  const std::string uninstaller = JoinPath(installDir_, *program);
  TUninstallEntry entry;
  // One entry per install directory: an install over it takes its place.
  entry.Key = "zarsetup-" + DigestToHex(BytesDigest(FoldCase(installDir_)));
  // An empty title falls back to the last part of the install directory.
  entry.DisplayName = title.empty() ? BaseName(installDir_) : title;
  entry.InstallLocation = installDir_;
  entry.DisplayIcon = record_.Shortcuts.empty() ? uninstaller : JoinPath(installDir_, record_.Shortcuts[0].Target);
  entry.UninstallString = "\"" + uninstaller + "\"";
  entry.QuietUninstallString = entry.UninstallString + " /S";
  // Rounded up to whole KiB: 1025 bytes gives (1025+1023)/1024 = 2, and 0 bytes gives 0.
  entry.EstimatedSizeKb = (bytes + 1023) / 1024;
  // UninstallKey is set only when the desktop accepts the entry.
  if (desktop.RegisterUninstallEntry(entry)) record_.UninstallKey = entry.Key;
}

// Errors are swallowed because the install has already finished.
void TInstallRecordKeeper::Finish() noexcept {
  try {
    if (previous_) {
      std::vector<std::string> folders = previous_->Folders;
      std::stable_sort(folders.begin(), folders.end(),
                       [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
      // Earlier folders are taken deepest first, so a child goes before its parent. A folder is
      // removed only when it is absent from this record, reached through no link, not a link
      // itself, still exists, and FolderNames gives nothing for it.
      for (const std::string& folder : folders) {
        if (std::find(record_.Folders.begin(), record_.Folders.end(), folder) != record_.Folders.end()) continue;
        const std::optional<std::string> path = InstalledPath(installDir_, folder);
        if (path && !PassesThroughLink(installDir_, folder) && !IsSymbolicLink(*path) && DirectoryExists(*path) &&
            FolderNames(*path).empty())
          RemovePath(*path);
      }
    }
    // Written as it is read from the log, a line at a time into the file's buffer.
    TAtomicFile file(JoinPath(installDir_, kInstallLogName));
    std::string piece;
    log_.ForEachLine([&](std::string_view line) {
      piece.append(line).push_back('\n');
      // The log is written in pieces of at least 64 KiB; the final Write carries the rest, even
      // when that is empty.
      if (piece.size() >= (64 << 10)) {
        file.Write(piece);
        piece.clear();
      }
    });
    file.Write(piece);
    file.Commit();
  } catch (const std::exception&) {
    // The install is complete without its log copy.
  }
}

}  // namespace zar
