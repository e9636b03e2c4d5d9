#include "setup/install_journal.h"

#include <optional>
#include <set>

#include "formats/tab_fields.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "setup/install_dir_names.h"

namespace zar {

namespace {

constexpr char kFolderMade = 'D';
constexpr char kFileCreated = 'F';
constexpr char kFileReplaced = 'R';
constexpr char kDesktopChanged = 'X';
constexpr char kCommitted = 'C';

std::string Record(char tag, const std::vector<std::string>& fields) {
  std::string line(1, tag);
  for (const std::string& field : fields) line += '\t' + EscapeField(field);
  return line + '\n';
}

using TRecord = std::vector<std::string>;  // the tag, then the fields

std::vector<TRecord> ParseJournal(std::string_view text) {
  std::vector<TRecord> records;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without its line feed was cut by the kill: its change was not begun.
    if (end == std::string_view::npos) break;
    if (end == start) {
      start = end + 1;
      continue;
    }
    // Our own lines never hold a bad escape: a damaged one names no change to act on.
    std::optional<TRecord> record = SplitFields(text.substr(start, end - start));
    if (record) records.push_back(std::move(*record));
    start = end + 1;
  }
  return records;
}

const char* KindTag(TDesktopChange::TKind kind) {
  switch (kind) {
    case TDesktopChange::TKind::File: return "file";
    case TDesktopChange::TKind::Folder: return "folder";
    case TDesktopChange::TKind::Value: return "value";
    case TDesktopChange::TKind::Entry: return "entry";
  }
  return "file";
}

TDesktopChange::TKind KindOf(const std::string& tag) {
  if (tag == "folder") return TDesktopChange::TKind::Folder;
  if (tag == "value") return TDesktopChange::TKind::Value;
  if (tag == "entry") return TDesktopChange::TKind::Entry;
  return TDesktopChange::TKind::File;
}

// Whether path is reached from installDir through real folders only. A folder swapped for
// a link during the run would carry an undo by path into the link's target; what stands
// there now is not the run's, and is left alone.
bool ReachedWithoutLinks(const std::string& installDir, const std::string& path) {
  const std::string prefix = JoinPath(WithoutTrailingDelim(installDir), "");
  if (path == installDir) return true;
  if (!path.starts_with(prefix)) return false;
  for (size_t at = prefix.size(); at < path.size(); ++at) {
    if (IsPathDelim(path[at]) && IsSymbolicLink(path.substr(0, at))) return false;
  }
  return true;
}

void RemoveTemporaryFiles(const std::set<std::string>& folders, const std::string& installDir) {
  for (const std::string& folder : folders) {
    if (!ReachedWithoutLinks(installDir, folder) || IsSymbolicLink(folder)) continue;
    for (const std::string& name : FolderNames(folder)) {
      if (IsLeftoverScratchName(name) && name.ends_with(".tmp")) RemovePath(JoinPath(folder, name));
    }
  }
}

bool IsRealFolder(const std::string& path) { return DirectoryExists(path) && !IsSymbolicLink(path); }

// The old files that a successful run kept aside go.
void RemoveAsides(const std::vector<TRecord>& records) {
  for (const TRecord& record : records) {
    if (record[0][0] == kFileReplaced && record.size() == 3 && PathExists(record[2])) RemovePath(record[2]);
  }
}

// Undoes the records of one run, newest first; false when something could not be put back.
bool UndoRecords(const std::vector<TRecord>& records, const std::string& installDir, IDesktop& desktop) {
  bool committed = false;
  for (const TRecord& record : records) committed = committed || record[0][0] == kCommitted;
  if (committed) {
    // The run succeeded before it could clean up.
    RemoveAsides(records);
    return true;
  }
  std::set<std::string> folders{installDir};
  for (const TRecord& record : records) {
    if (record.size() < 2) continue;
    if (record[0][0] == kFolderMade) folders.insert(record[1]);
    if (record[0][0] == kFileCreated || record[0][0] == kFileReplaced) folders.insert(ParentFolder(record[1]));
  }
  RemoveTemporaryFiles(folders, installDir);

  bool all = true;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const TRecord& record = *it;
    if (record.size() < 2) continue;
    const std::string& path = record[1];
    if (record[0][0] != kDesktopChanged && !ReachedWithoutLinks(installDir, path)) continue;
    switch (record[0][0]) {
      case kFolderMade:
        // A folder that others filled meanwhile stays, with what they put there.
        if (IsRealFolder(path)) RemovePath(path);
        break;
      case kFileCreated:
        if (PathExists(path) && !IsRealFolder(path)) all = RemovePath(path) && all;
        break;
      case kFileReplaced:
        if (record.size() == 3 && PathExists(record[2])) all = RenamePath(record[2], path) && all;
        break;
      case kDesktopChanged:
        if (record.size() == 6) {
          const TDesktopChange change{KindOf(record[1]), record[2], record[3] == "1", record[5], record[4] == "1"};
          all = desktop.Undo(change) && all;
        }
        break;
      default:
        break;
    }
  }
  return all;
}

}  // namespace

TInstallJournal::TInstallJournal(std::string installDir)
    : installDir_(std::move(installDir)), path_(PathIn(installDir_)) {}

std::string TInstallJournal::PathIn(const std::string& installDir) { return JoinPath(installDir, kJournalName); }

bool TInstallJournal::LeftIn(const std::string& installDir) { return PathExists(PathIn(installDir)); }

bool TInstallJournal::UndoLeftover(const std::string& installDir, IDesktop& desktop) {
  const std::string path = PathIn(installDir);
  if (!PathExists(path)) return true;
  if (!UndoRecords(ParseJournal(ReadFileBytes(path)), installDir, desktop)) return false;
  RemovePath(path);
  return true;
}

void TInstallJournal::FolderMade(const std::string& path) {
  pending_ += Record(kFolderMade, {path});
  WriteIfLarge();
}

void TInstallJournal::FileCreated(const std::string& path) {
  pending_ += Record(kFileCreated, {path});
  WriteIfLarge();
}

void TInstallJournal::FileReplaced(const std::string& path, const std::string& aside) {
  pending_ += Record(kFileReplaced, {path, aside});
  asides_.push_back(aside);
  WriteIfLarge();
}

void TInstallJournal::WriteIfLarge() {
  if (pending_.size() < kPendingLimit) return;
  Write();
}

void TInstallJournal::Write() {
  if (!file_.Valid()) file_ = OpenForAppend(path_);
  file_.WriteAll(pending_, path_);
  pending_.clear();
}

void TInstallJournal::DesktopChanged(const TDesktopChange& change) {
  pending_ += Record(kDesktopChanged, {KindTag(change.Kind), change.Where, change.Existed ? "1" : "0",
                                       change.Executable ? "1" : "0", change.Before});
  Flush();
}

void TInstallJournal::Flush() {
  if (pending_.empty() && (started_ || !file_.Valid())) return;
  if (!pending_.empty()) Write();
  // On the disk before the changes it names begin, so that a crash cannot outrun it.
  file_.Sync(path_);
  started_ = true;
}

void TInstallJournal::Commit() {
  pending_ += Record(kCommitted, {});
  Flush();
  file_.Close(path_);
  started_ = false;  // nothing is left to undo
  for (const std::string& aside : asides_) RemovePath(aside);
  RemovePath(path_);
}

bool TInstallJournal::Undo(IDesktop& desktop) noexcept {
  try {
    if (!started_) {
      // Some notes were written, but nothing was begun: they go.
      if (file_.Valid()) {
        file_.Close(path_);
        RemovePath(path_);
      }
      pending_.clear();
      return true;
    }
    Flush();
    file_.Close(path_);
    if (!UndoRecords(ParseJournal(ReadFileBytes(path_)), installDir_, desktop)) return false;
    RemovePath(path_);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zar
