#include "installed/record_keeper.h"

#include <algorithm>
#include <cstdint>

#include <cerrno>

#include "formats/file_lookup.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_size.h"
#include "platform/file_system.h"
#include "platform/folder_tree.h"
#include "platform/name_rules.h"
#include "platform/paths.h"
#include "installed/install_verify.h"
#include "installed/log_words.h"
#include "package/package_layout.h"

namespace zar {

namespace {

constexpr char kBackupSuffix[] = ".bak";
// Copies and digests go in pieces of this size: a changed file of gigabytes is never held.
constexpr size_t kPiece = 1 << 20;
// How many numbered names a copy tries before the run gives up on it.
constexpr int kCopyNameTries = 10000;

// Levels of a recorded path: the deeper, the more "/".
size_t Depth(const std::string& recorded) { return static_cast<size_t>(std::count(recorded.begin(), recorded.end(), '/')); }

void WriteKeepingAside(const std::string& path, const std::function<void(TAtomicFile&)>& write, const std::string& aside) {
  TAtomicFile file(path);
  write(file);
  file.Finish();
  if (!aside.empty() && !RenamePath(path, aside) && PathExists(path))
    throw EInOutError(TFileAction::WriteFile, path, TOwnReason::CannotKeepAside);
  file.Commit();
}

// The recorded path's folder part, "" at the top, and its last level.
std::pair<std::string, std::string> SplitRecorded(const std::string& recorded) {
  const size_t cut = recorded.rfind('/');
  if (cut == std::string::npos) return {"", recorded};
  return {recorded.substr(0, cut), recorded.substr(cut + 1)};
}

// The first of "<name>.bak", "<name>.1.bak", "<name>.2.bak"… that stands free in folder
// and is none of taken (keys of recorded paths), as a recorded path. EInOutError "Cannot
// create file" when none is, or the name is too long to take a suffix.
std::string FreeCopyName(const std::string& installDir, const TFolderHandle& folder, const std::string& recorded,
                         const std::unordered_set<std::string>& taken) {
  const auto [up, name] = SplitRecorded(recorded);
  for (int n = 0; n < kCopyNameTries; ++n) {
    const std::string candidate = name + (n == 0 ? "" : "." + std::to_string(n)) + kBackupSuffix;
    const std::string copy = up.empty() ? candidate : up + "/" + candidate;
    if (!InstalledPath(installDir, copy))
      throw EInOutError::FromErrno(TFileAction::MakeFile, folder.PathOf(candidate), ENAMETOOLONG);
    if (!taken.contains(NameKey(copy)) && folder.KindOf(candidate) == TFolderHandle::TChildKind::Missing) return copy;
  }
  throw EInOutError::FromErrno(TFileAction::MakeFile, folder.PathOf(name + kBackupSuffix), EEXIST);
}

// Every byte of from, as its size is now, into to, a piece at a time.
void CopyBytes(const TFileHandle& from, const std::string& fromPath, TFileHandle& to, const std::string& toPath) {
  std::vector<char> buffer(kPiece);
  const int64_t size = FileSize(from, fromPath);
  for (int64_t at = 0; at < size; at += static_cast<int64_t>(kPiece)) {
    const int64_t count = std::min(static_cast<int64_t>(kPiece), size - at);
    if (!from.ReadAt(at, buffer.data(), count, fromPath))
      throw EInOutError(TFileAction::ReadFile, fromPath, TOwnReason::FileChanged);
    to.WriteAll(std::string_view(buffer.data(), static_cast<size_t>(count)), toPath);
  }
}

}  // namespace

TInstallRecordKeeper::TInstallRecordKeeper(std::string installDir, IRunLog& log)
    : installDir_(std::move(installDir)), log_(log) {}

void TInstallRecordKeeper::LoadPrevious() {
  try {
    previous_ = ReadInstallRecord(installDir_);
  } catch (const std::exception& error) {
    log_.Add(kLogRecordUnreadable + ErrorMessage(error, TLanguage::Chinese));
    previous_.reset();
  }
}

TInstallRecordKeeper::~TInstallRecordKeeper() = default;

void TInstallRecordKeeper::NoteChanges(const std::vector<std::string_view>& destinations,
                                       const std::vector<std::string>& folders, const TNoteFile& noteFile) {
  if (previous_) {
    // Only an earlier install's folders are looked up in it.
    for (const std::string& folder : folders) plannedFolders_.insert(RecordedPath(installDir_, folder));
    std::unordered_set<std::string> written;
    for (const std::string_view path : destinations) written.insert(RecordedPath(installDir_, std::string(path)));
    // Held from here to ApplyFileChanges: what is checked now is changed there through the
    // same folders, and a folder swapped in between ends the run.
    tree_ = std::make_unique<TRecordedTree>(installDir_);
    const std::vector<TFileState> states = CheckRecordedFiles(*tree_, *previous_);
    // No copy lands where the run writes or where the earlier install had a file: it would
    // be overwritten, or removed as a file the new version no longer has.
    std::unordered_set<std::string> taken;
    for (const std::string& path : written) taken.insert(NameKey(path));
    for (const TRecordedFile& file : previous_->Files) taken.insert(NameKey(file.Path));
    for (size_t i = 0; i < states.size(); ++i) {
      const TRecordedFile& file = previous_->Files[i];
      const std::optional<std::string> path = InstalledPath(installDir_, file.Path);
      if (!path) continue;
      if (written.contains(file.Path)) {
        // The user's own version outlives the update beside the new one.
        if (states[i] != TFileState::Changed) continue;
        std::string name;
        const std::shared_ptr<const TFolderHandle> folder = tree_->FolderOf(file.Path, name);
        if (folder == nullptr || folder->KindOf(name) != TFolderHandle::TChildKind::File) continue;
        std::string copy = FreeCopyName(installDir_, *folder, file.Path, taken);
        taken.insert(NameKey(copy));
        noteFile(*InstalledPath(installDir_, copy));
        backups_.push_back({file.Path, std::move(copy)});
      } else if (states[i] == TFileState::Unchanged) {
        dropped_.push_back({file, BaseName(noteFile(*path))});
      }
    }
  }
  recordAside_ = noteFile(InstallRecordPath(installDir_));
}

void TInstallRecordKeeper::ApplyFileChanges() {
  const auto replaced = [this](const std::string& recorded) {
    return EInOutError(TFileAction::WriteIntoFolder, ParentFolder(*InstalledPath(installDir_, recorded)),
                       TOwnReason::FolderReplaced);
  };
  for (const TBackup& backup : backups_) {
    const std::string path = *InstalledPath(installDir_, backup.Path);
    const std::string copyPath = *InstalledPath(installDir_, backup.Copy);
    // Read and written inside the folder checked before, by name: never through a link.
    std::string name;
    const std::shared_ptr<const TFolderHandle> folder = tree_->FolderOf(backup.Path, name);
    if (folder == nullptr) throw replaced(backup.Path);
    bool missing = false;
    const TFileHandle from = folder->OpenFile(name, &missing);
    if (missing) continue;
    // A new file: whatever took the name since is never overwritten.
    TFileHandle to = folder->CreateNewFile(SplitRecorded(backup.Copy).second);
    CopyBytes(from, path, to, copyPath);
    to.Sync(copyPath);
    to.Close(copyPath);
    log_.Add(path + kLogKeptAs + copyPath);
    keptCopies_.push_back(copyPath);
  }
  std::vector<char> buffer(kPiece);
  for (const TDropped& dropped : dropped_) {
    // Checked again where it is removed: the digest is taken inside the folder that the
    // rename then acts in.
    const TRecordedTree::TReached reached = tree_->Check(dropped.File, buffer);
    if (reached.State == TFileState::Unsafe) throw replaced(dropped.File.Path);
    // Changed since: the user's now, and kept.
    if (reached.State != TFileState::Unchanged || dropped.Aside.empty()) continue;
    const std::string path = *InstalledPath(installDir_, dropped.File.Path);
    // Kept aside until the run's end, so that an undo puts it back. The system's reason
    // tells the user why (a folder made immutable, a file held open on Windows).
    TInOutReason reason(TOwnReason::CannotMoveAside);
    if (!reached.Folder->Rename(reached.Name, dropped.Aside, &reason))
      throw EInOutError(TFileAction::RemoveFile, path, reason);
    log_.Add(path + kLogRemoved);
  }
  // Held no longer than needed: a held folder cannot be removed on every system, and an
  // undo may have to.
  tree_.reset();
}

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

void TInstallRecordKeeper::FolderMade(const std::string& path) {
  const std::string recorded = RecordedPath(installDir_, path);
  if (!recorded.empty() && std::find(record_.Folders.begin(), record_.Folders.end(), recorded) == record_.Folders.end())
    record_.Folders.push_back(recorded);
}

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

void TInstallRecordKeeper::WriteRecord(const std::string& title, const std::vector<std::string>& types,
                                       IDesktop& desktop) {
  record_.Title = title;
  record_.Types = types;
  record_.Time = RecordTimeNow();
  // The earlier install's folders that this one uses as well stay recorded.
  if (previous_) {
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
    for (size_t first = 0; first < byHash.size();) {
      size_t end = first + 1;
      while (end < byHash.size() && hashes[byHash[end]] == hashes[byHash[first]]) ++end;
      group.clear();
      // In write order: the first write of a path is where it is listed, the last what it shows.
      for (size_t k = first; k < end; ++k) {
        const uint32_t i = byHash[k];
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
  RegisterUninstallEntry(title, desktop, forEachFile);
  // An earlier install's entry that this one no longer makes goes with it.
  if (previous_ && !previous_->UninstallKey.empty() && previous_->UninstallKey != record_.UninstallKey)
    desktop.RemoveUninstallEntry(previous_->UninstallKey);
  WriteKeepingAside(InstallRecordPath(installDir_), [&](TAtomicFile& file) {
    FormatInstallRecord(record_, forEachFile, [&file](std::string_view piece) { file.Write(piece); });
  }, recordAside_);
}

void TInstallRecordKeeper::RegisterUninstallEntry(const std::string& title, IDesktop& desktop,
                                                   const std::function<void(const TRecordedFileVisit&)>& forEachFile) {
  std::optional<std::string> program;
  int64_t bytes = 0;
  forEachFile([&](const TRecordedFile& file) {
    if (!program && FoldCase(file.Path) == FoldCase(kUninstallProgram)) program = file.Path;
    bytes += file.Size;
  });
  if (!program) return;
  const std::string uninstaller = JoinPath(installDir_, *program);
  TUninstallEntry entry;
  // One entry per install directory: an install over it takes its place.
  entry.Key = "zarsetup-" + DigestToHex(BytesDigest(FoldCase(installDir_)));
  entry.DisplayName = title.empty() ? BaseName(installDir_) : title;
  entry.InstallLocation = installDir_;
  entry.DisplayIcon = record_.Shortcuts.empty() ? uninstaller : JoinPath(installDir_, record_.Shortcuts[0].Target);
  entry.UninstallString = "\"" + uninstaller + "\"";
  entry.QuietUninstallString = entry.UninstallString + " /S";
  entry.EstimatedSizeKb = (bytes + 1023) / 1024;
  if (desktop.RegisterUninstallEntry(entry)) record_.UninstallKey = entry.Key;
}

void TInstallRecordKeeper::Finish() noexcept {
  try {
    if (!keptCopies_.empty()) {
      std::string summary = kLogCopiesKept;
      for (size_t i = 0; i < keptCopies_.size(); ++i) summary += (i == 0 ? "" : kLogCopiesApart) + keptCopies_[i];
      log_.Add(summary);
    }
    if (previous_) {
      std::vector<std::string> folders = previous_->Folders;
      std::stable_sort(folders.begin(), folders.end(),
                       [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
      // Each only when empty, and never a link put in its place.
      TRecordedTree tree(installDir_);
      for (const std::string& folder : folders) {
        if (std::find(record_.Folders.begin(), record_.Folders.end(), folder) != record_.Folders.end()) continue;
        tree.RemoveFolder(folder);
      }
    }
    // Written as it is read from the log, a line at a time into the file's buffer.
    TAtomicFile file(JoinPath(installDir_, kInstallLogName));
    std::string piece;
    log_.ForEachLine([&](std::string_view line) {
      piece.append(line).push_back('\n');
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
