#include "install/install_journal.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "formats/tab_fields.h"
#include "platform/atomic_file.h"
#include "platform/directory_listing.h"
#include "platform/errors.h"
#include "platform/file_rights.h"
#include "platform/file_size.h"
#include "platform/file_system.h"
#include "platform/name_rules.h"
#include "platform/paths.h"
#include "package/install_dir_names.h"

namespace zar {

namespace {

// The first line: the format and the install directory's identity on its volume.
constexpr char kHeader = 'J';
constexpr char kFormat[] = "2";
constexpr char kFolderMade = 'D';
constexpr char kFileCreated = 'F';
constexpr char kFileReplaced = 'R';
constexpr char kDesktopChanged = 'X';
constexpr char kCommitted = 'C';

// The journal is read in pieces of this size, a line at a time: one left by a huge run, or
// planted, never needs memory in proportion to its size.
constexpr int64_t kPiece = 64 << 10;
// No line a run writes comes near this: the longest holds a desktop file's old content.
constexpr size_t kLineLimit = 8 << 20;
// Folders remembered before their temporary files are looked for.
constexpr size_t kFolderBatch = 4096;

constexpr char kUntrusted[] = "安装目录中的撤销记录不可信，未做任何更改：";

using TRecord = std::vector<std::string>;  // the tag, then the fields

std::string Record(char tag, const std::vector<std::string>& fields) {
  std::string line(1, tag);
  for (const std::string& field : fields) line += '\t' + EscapeField(field);
  return line + '\n';
}

std::string HeaderLine(const TFolderHandle& folder) {
  const TFolderHandle::TIdentity identity = folder.Identity();
  return Record(kHeader, {kFormat, std::to_string(identity.Volume), std::to_string(identity.Index)});
}

// A line longer than any a run writes.
class ELineTooLong : public Exception {
 public:
  explicit ELineTooLong(int64_t number) : Exception("line too long"), Number(number) {}
  int64_t Number;
};

using TLineVisit = std::function<void(std::string_view line, int64_t number)>;

// Every line of [0, size) that ends with its line feed, oldest first, numbered from 1. A
// last line without its line feed was cut by the kill: its change was not begun.
void ForEachLine(const TFileHandle& file, const std::string& path, int64_t size, const TLineVisit& visit) {
  std::string carry;
  std::string piece;
  int64_t number = 0;
  for (int64_t at = 0; at < size; at += static_cast<int64_t>(piece.size())) {
    piece.resize(static_cast<size_t>(std::min(kPiece, size - at)));
    if (!file.ReadAt(at, piece.data(), static_cast<int64_t>(piece.size()), path))
      throw EInOutError(TFileAction::ReadFile, path, TOwnReason::FileChanged);
    size_t start = 0;
    for (size_t end = piece.find('\n'); end != std::string::npos; end = piece.find('\n', start)) {
      if (carry.empty()) {
        visit(std::string_view(piece).substr(start, end - start), ++number);
      } else {
        carry.append(piece, start, end - start);
        if (carry.size() > kLineLimit) throw ELineTooLong(number + 1);
        visit(carry, ++number);
        carry.clear();
      }
      start = end + 1;
    }
    carry.append(piece, start);
    if (carry.size() > kLineLimit) throw ELineTooLong(number + 1);
  }
}

// Every line of [0, size) that ends with its line feed, newest first.
void ForEachLineNewestFirst(const TFileHandle& file, const std::string& path, int64_t size,
                            const std::function<void(std::string_view)>& visit) {
  // buffer holds [at, end of the lines not yet visited); it always ends with a line feed
  // once the cut last line is dropped.
  std::string buffer;
  int64_t at = size;
  bool cut = false;
  while (true) {
    if (at > 0) {
      const int64_t count = std::min(kPiece, at);
      std::string piece(static_cast<size_t>(count), '\0');
      if (!file.ReadAt(at - count, piece.data(), count, path))
        throw EInOutError(TFileAction::ReadFile, path, TOwnReason::FileChanged);
      at -= count;
      buffer.insert(0, piece);
    }
    if (!cut) {
      const size_t last = buffer.rfind('\n');
      if (last == std::string::npos) {
        if (at == 0) return;
        if (buffer.size() > kLineLimit) throw ELineTooLong(0);
        continue;
      }
      buffer.resize(last + 1);
      cut = true;
    }
    while (!buffer.empty()) {
      const size_t before = buffer.size() >= 2 ? buffer.rfind('\n', buffer.size() - 2) : std::string::npos;
      // The line may begin in a piece not read yet.
      if (before == std::string::npos && at > 0) break;
      const size_t start = before == std::string::npos ? 0 : before + 1;
      visit(std::string_view(buffer).substr(start, buffer.size() - 1 - start));
      buffer.resize(start);
    }
    if (buffer.size() > kLineLimit) throw ELineTooLong(0);
    if (at == 0) return;
  }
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

std::optional<TDesktopChange::TKind> KindOf(const std::string& tag) {
  for (const auto kind : {TDesktopChange::TKind::File, TDesktopChange::TKind::Folder, TDesktopChange::TKind::Value,
                          TDesktopChange::TKind::Entry})
    if (tag == KindTag(kind)) return kind;
  return std::nullopt;
}

bool IsFlag(const std::string& field) { return field == "0" || field == "1"; }

// The desktop change of an X line of six fields; nullopt when its fields are none a run writes.
std::optional<TDesktopChange> DesktopChangeOf(const TRecord& record) {
  if (record.size() != 6 || !IsFlag(record[3]) || !IsFlag(record[4])) return std::nullopt;
  const std::optional<TDesktopChange::TKind> kind = KindOf(record[1]);
  if (!kind) return std::nullopt;
  return TDesktopChange{*kind, record[2], record[3] == "1", record[5], record[4] == "1"};
}

// The levels of a relative path, split where this system separates them.
std::vector<std::string_view> Levels(std::string_view relative) {
  std::vector<std::string_view> levels;
  size_t start = 0;
  for (size_t at = 0; at <= relative.size(); ++at) {
    if (at < relative.size() && !IsPathDelim(relative[at])) continue;
    levels.push_back(relative.substr(start, at - start));
    start = at + 1;
  }
  return levels;
}

// Whether a path of a D, F or R line is one that a run notes: below the install directory,
// every level a name this system stores as itself (no empty level, ".", ".." or drive),
// none of the install's own names but the top-level files a run writes itself.
bool IsRunPath(std::string_view relative, bool file) {
  if (relative.empty()) return false;
  const std::vector<std::string_view> levels = Levels(relative);
  for (size_t k = 0; k < levels.size(); ++k) {
    const std::string_view level = levels[k];
    if (!NameFitsSystem(level)) return false;
    const bool top = k == 0;
    if (IsOwnName(level, top) && !(file && top && levels.size() == 1 && IsJournalledOwnName(level))) return false;
  }
  return true;
}

// Why one line of a journal found on the disk is none that a run writes; empty when it is.
std::string Flaw(const TRecord& record, const IDesktop& desktop) {
  const std::string unknown = "无法识别";
  if (record[0].size() != 1) return unknown;
  switch (record[0][0]) {
    case kFolderMade:
    case kFileCreated:
      if (record.size() != 2) return unknown;
      return IsRunPath(record[1], record[0][0] == kFileCreated) ? "" : "路径不安全：\"" + record[1] + "\"";
    case kFileReplaced:
      if (record.size() != 3) return unknown;
      if (!IsRunPath(record[1], true)) return "路径不安全：\"" + record[1] + "\"";
      // The old file waits beside its place, under a name of the run's own form.
      return IsAsideName(record[2]) ? "" : "旧文件的暂存名不是本程序的：\"" + record[2] + "\"";
    case kDesktopChanged: {
      const std::optional<TDesktopChange> change = DesktopChangeOf(record);
      if (!change) return unknown;
      return desktop.MayUndo(*change) ? "" : "桌面更改不在本程序写入的位置：\"" + change->Where + "\"";
    }
    case kCommitted:
      return record.size() == 1 ? "" : unknown;
    default:
      return unknown;
  }
}

// Undoes the lines of one run, newest first, through the install directory's handle: each
// level below it is opened from its parent, never through a link, so a folder swapped for
// a link since cannot carry an undo elsewhere. What stands there now is not the run's, and
// is left alone.
class TUndo {
 public:
  // The folder part of a relative path, "" for the root.
  static std::string FolderPart(const std::string& relative) {
    size_t at = relative.size();
    while (at > 0 && !IsPathDelim(relative[at - 1])) --at;
    return at == 0 ? std::string() : relative.substr(0, at - 1);
  }

  // desktop: null where no line names a desktop change.
  TUndo(std::shared_ptr<const TFolderHandle> root, IDesktop* desktop) : root_(std::move(root)), desktop_(desktop) {}

  void Line(const TRecord& record) {
    if (record.empty() || record[0].size() != 1) return;
    switch (record[0][0]) {
      case kFolderMade: {
        std::string name;
        const auto parent = Parent(record[1], name);
        if (parent == nullptr) break;
        // Its temporary files go with it; a folder that others filled meanwhile stays, with
        // what they put there.
        try {
          RemoveTemporaryFiles(parent->OpenChild(name, false));
        } catch (const EInOutError&) {
          break;
        }
        parent->RemoveFolder(name);
        break;
      }
      case kFileCreated: {
        std::string name;
        const auto parent = Parent(record[1], name);
        if (parent == nullptr) break;
        const TFolderHandle::TChildKind kind = parent->KindOf(name);
        if (kind == TFolderHandle::TChildKind::File || kind == TFolderHandle::TChildKind::Other)
          all_ = parent->RemoveFile(name) && all_;
        break;
      }
      case kFileReplaced: {
        std::string name;
        const auto parent = Parent(record[1], name);
        if (parent == nullptr) break;
        if (parent->KindOf(record[2]) == TFolderHandle::TChildKind::File)
          all_ = parent->Rename(record[2], name) && all_;
        break;
      }
      case kDesktopChanged:
        if (const std::optional<TDesktopChange> change = DesktopChangeOf(record); change && desktop_ != nullptr)
          all_ = desktop_->Undo(*change) && all_;
        break;
      default:
        break;
    }
  }

  // The run succeeded: the old file kept aside under aside in folder goes.
  void RemoveAside(const std::string& folder, const std::string& aside) {
    const auto parent = Folder(folder);
    if (parent != nullptr && parent->KindOf(aside) == TFolderHandle::TChildKind::File) parent->RemoveFile(aside);
  }

  // Removes the temporary files of the folders the lines named; whether everything was put back.
  bool Finish() {
    folders_.insert("");
    LookAtFolders();
    return all_;
  }

 private:

  // The folder of relative's last level, opened from the root; nullptr when a level is
  // missing or no folder (a link among them). name: that last level. A folder found is
  // noted, so that Finish removes the run's temporary files from it.
  std::shared_ptr<const TFolderHandle> Parent(const std::string& relative, std::string& name) {
    const std::string folder = FolderPart(relative);
    name = relative.substr(folder.empty() ? 0 : folder.size() + 1);
    std::shared_ptr<const TFolderHandle> parent = Folder(folder);
    if (parent != nullptr) NoteFolder(folder);
    return parent;
  }

  // The folder relative ("" the root), opened level by level from the root; nullptr when
  // a level is missing or no folder.
  std::shared_ptr<const TFolderHandle> Folder(const std::string& folder) {
    // Lines of one folder follow each other: its handle is kept for the next. A folder
    // made by the run is removed only once nothing holds it open (Windows keeps it else).
    if (cached_ != nullptr && cachedPath_ == folder) return cached_;
    cached_.reset();
    std::shared_ptr<const TFolderHandle> at = root_;
    for (const std::string_view level : folder.empty() ? std::vector<std::string_view>{} : Levels(folder)) {
      try {
        at = std::make_shared<const TFolderHandle>(at->OpenChild(std::string(level), false));
      } catch (const EInOutError&) {
        return nullptr;
      }
    }
    cached_ = at;
    cachedPath_ = folder;
    return at;
  }

  void NoteFolder(const std::string& relative) {
    if (folders_.insert(relative).second && folders_.size() >= kFolderBatch) LookAtFolders();
  }

  void LookAtFolders() {
    cached_.reset();
    for (const std::string& folder : folders_) {
      const auto handle = Folder(folder);
      if (handle != nullptr) RemoveTemporaryFiles(*handle);
    }
    cached_.reset();
    folders_.clear();
  }

  // The writers' temporary files that a killed run left in folder. The names are listed,
  // and each removed through the handle, only when it is a file.
  static void RemoveTemporaryFiles(const TFolderHandle& folder) {
    std::vector<TDirectoryEntry> entries;
    try {
      entries = ListDirectory(folder.Path());
    } catch (const EInOutError&) {
      return;
    }
    for (const TDirectoryEntry& entry : entries) {
      if (IsTemporaryFileName(entry.Name) && folder.KindOf(entry.Name) == TFolderHandle::TChildKind::File)
        folder.RemoveFile(entry.Name);
    }
  }

  std::shared_ptr<const TFolderHandle> root_;
  IDesktop* desktop_;
  std::shared_ptr<const TFolderHandle> cached_;
  std::string cachedPath_;
  // Folders whose temporary files are still to be looked for, at most kFolderBatch.
  std::unordered_set<std::string> folders_;
  bool all_ = true;
};

// Undoes the lines of [0, size) of file, newest first, or, when the run committed, removes
// the old files it kept aside. False when something could not be put back.
bool UndoLines(const TFileHandle& file, const std::string& path, int64_t size, bool committed,
               const std::shared_ptr<const TFolderHandle>& folder, IDesktop& desktop) {
  TUndo undo(folder, &desktop);
  ForEachLineNewestFirst(file, path, size, [&](std::string_view line) {
    const std::optional<TRecord> record = SplitFields(line);
    if (!record) return;
    if (!committed) {
      undo.Line(*record);
    } else if (record->size() == 3 && (*record)[0].size() == 1 && (*record)[0][0] == kFileReplaced) {
      undo.RemoveAside(TUndo::FolderPart((*record)[1]), (*record)[2]);
    }
  });
  return undo.Finish();
}

}  // namespace

TInstallJournal::TInstallJournal(std::string installDir)
    : installDir_(std::move(installDir)), path_(PathIn(installDir_)),
      folder_(std::make_shared<const TFolderHandle>(TFolderHandle::Open(installDir_))) {}

std::string TInstallJournal::PathIn(const std::string& installDir) { return JoinPath(installDir, kJournalName); }

bool TInstallJournal::LeftIn(const std::string& installDir) { return PathExists(PathIn(installDir)); }

bool TInstallJournal::LeftoverFound() const {
  return folder_->KindOf(kJournalName) != TFolderHandle::TChildKind::Missing;
}

bool TInstallJournal::UndoLeftover(IDesktop& desktop) {
  const auto refuse = [this](const std::string& reason) { throw Exception(kUntrusted + path_ + "：" + reason); };
  switch (folder_->KindOf(kJournalName)) {
    case TFolderHandle::TChildKind::Missing: return true;
    case TFolderHandle::TChildKind::Folder: refuse("它是文件夹"); break;
    case TFolderHandle::TChildKind::Other: refuse("它是链接或特殊文件"); break;
    case TFolderHandle::TChildKind::File: break;
  }
  TFileHandle file;
  try {
    file = folder_->OpenFile(kJournalName);
  } catch (const EInOutError& error) {
    refuse(error.Reason().Text(TLanguage::Chinese));
  }
  // Whoever else could have written it, or the folder, could make the undo do anything.
  const TFileRights rights = RightsOf(file.Get(), path_);
  if (!rights.OwnedByMe) refuse("它属于另一个用户");
  if (rights.OthersMayWrite) refuse("其他用户也可以写入它");
  if (rights.Names != 1) refuse("它有多个名称（硬链接）");
  const int64_t size = FileSize(file, path_);
  const TFileRights folderRights = RightsOf(folder_->Native(), installDir_);
  if (!folderRights.OwnedByMe) refuse("安装目录属于另一个用户");
  if (folderRights.OthersMayWrite) refuse("其他用户也可以写入安装目录");

  // Its first line names this folder, whatever spelling of it the run was given.
  const std::string header = HeaderLine(*folder_);
  bool committed = false;
  int64_t lines = 0;
  try {
    ForEachLine(file, path_, size, [&](std::string_view line, int64_t number) {
      lines = number;
      const std::optional<TRecord> record = SplitFields(line);
      if (number == 1) {
        if (!record || (*record)[0] != std::string(1, kHeader) || record->size() != 4)
          refuse("第一行不是撤销记录的开头");
        if ((*record)[1] != kFormat) refuse("格式版本不符");
        if (std::string(line) + '\n' != header) refuse("它记录的是另一个文件夹");
        return;
      }
      const std::string flaw = record ? Flaw(*record, desktop) : "无法识别";
      if (!flaw.empty()) refuse("第" + std::to_string(number) + "行" + flaw);
      committed = committed || (*record)[0][0] == kCommitted;
    });
  } catch (const ELineTooLong& error) {
    refuse(error.Number > 0 ? "第" + std::to_string(error.Number) + "行过长" : "有一行过长");
  }
  // Killed before its first line was whole: no change was begun.
  if (lines == 0) {
    file.Close(path_);
    RemoveFile();
    return true;
  }

  if (!UndoLines(file, path_, size, committed, folder_, desktop)) return false;
  file.Close(path_);
  RemoveFile();
  return true;
}

std::string TInstallJournal::Relative(const std::string& path) const {
  const std::string prefix = JoinPath(WithoutTrailingDelim(installDir_), "");
  if (path.size() <= prefix.size() || !path.starts_with(prefix))
    throw EInOutError(TFileAction::WriteFile, path_, TInOutReason(TOwnReason::OutsideInstallDir, path));
  return path.substr(prefix.size());
}

void TInstallJournal::Note(std::string line) {
  pending_ += line;
  if (pending_.size() >= kPendingLimit) Write();
}

void TInstallJournal::FolderMade(const std::string& path) { Note(Record(kFolderMade, {Relative(path)})); }

void TInstallJournal::FileCreated(const std::string& path) { Note(Record(kFileCreated, {Relative(path)})); }

void TInstallJournal::FileReplaced(const std::string& path, const std::string& aside) {
  const std::string relative = Relative(path);
  const std::string asideRelative = Relative(aside);
  // Kept beside the file, so that an undo renames it back inside one folder.
  const size_t cut = relative.size() - BaseName(relative).size();
  if (asideRelative.compare(0, cut, relative, 0, cut) != 0 || !IsAsideName(asideRelative.substr(cut)))
    throw EInOutError(TFileAction::WriteFile, path_, TInOutReason(TOwnReason::OldFileNotBeside, aside));
  Note(Record(kFileReplaced, {relative, asideRelative.substr(cut)}));
  asides_.push_back(asideRelative);
}

void TInstallJournal::Write() {
  if (!file_.Valid()) {
    // Made anew, for this user alone: a journal that stands there was not undone.
    file_ = folder_->CreatePrivateFile(kJournalName);
    pending_.insert(0, HeaderLine(*folder_));
  }
  file_.WriteAll(pending_, path_);
  written_ += static_cast<int64_t>(pending_.size());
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

void TInstallJournal::RemoveFile() { folder_->RemoveFile(kJournalName); }

void TInstallJournal::Commit() {
  pending_ += Record(kCommitted, {});
  Flush();
  file_.Close(path_);
  started_ = false;  // nothing is left to undo
  TUndo undo(folder_, nullptr);
  for (const std::string& aside : asides_) undo.RemoveAside(TUndo::FolderPart(aside), BaseName(aside));
  RemoveFile();
}

bool TInstallJournal::Undo(IDesktop& desktop) noexcept {
  try {
    if (!started_) {
      // Some notes were written, but nothing was begun: they go.
      if (file_.Valid()) {
        file_.Close(path_);
        RemoveFile();
      }
      pending_.clear();
      return true;
    }
    Flush();
    // Read back through the handle the run holds: what stands under the journal's name
    // now is not asked.
    if (!UndoLines(file_, path_, written_, false, folder_, desktop)) return false;
    file_.Close(path_);
    RemoveFile();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zar
