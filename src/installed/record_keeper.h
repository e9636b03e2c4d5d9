#pragma once
// The install run's side of the install record: what an earlier install into the same
// folder left (its record), what this run changes because of it, and the new record.
//
// Over an earlier install, a file that the user changed since (its digest differs from
// the record) is copied before the new one is written, to the first of "<name>.bak",
// "<name>.1.bak", "<name>.2.bak"… that is free and that neither this run writes nor the
// earlier record lists; a file of the earlier install that this run does not write is
// removed when unchanged; its shortcuts and autostart entries that this run does not make
// are removed. The earlier files are reached through the install directory's folder
// handles (TRecordedTree): checked, copied and removed inside the folders opened without
// following links. Every such change goes through the run's journal, so a failed run puts
// the earlier install back as it was.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "desktop/desktop.h"
#include "formats/prefix_lines.h"
#include "formats/stream_digest.h"
#include "installed/install_record.h"
#include "installed/recorded_tree.h"
#include "installed/run_log.h"

namespace zar {

class TInstallRecordKeeper {
 public:
  // Notes path in the journal as about to be written or removed; returns the name the
  // file standing there is kept aside under, or "" when none stands there.
  using TNoteFile = std::function<std::string(const std::string& path)>;

  TInstallRecordKeeper(std::string installDir, IRunLog& log);
  ~TInstallRecordKeeper();
  TInstallRecordKeeper(const TInstallRecordKeeper&) = delete;
  TInstallRecordKeeper& operator=(const TInstallRecordKeeper&) = delete;

  // The earlier install's record, when one is there. A record that cannot be read counts
  // as none, and the log says so.
  void LoadPrevious();
  // Notes, before anything is written, the copies of changed files, the removal of
  // dropped ones and the new record. destinations: every file the run writes; folders:
  // every folder of its plan.
  void NoteChanges(const std::vector<std::string_view>& destinations, const std::vector<std::string>& folders,
                   const TNoteFile& noteFile);
  // Writes the copies of the changed files, in pieces, each as a new file under the name
  // noted; removes the dropped ones still unchanged, their digests taken again inside the
  // folder the removal acts in. EInOutError "Cannot write into folder" when a folder of the
  // earlier install was replaced since NoteChanges.
  void ApplyFileChanges();
  // Removes the earlier install's shortcuts and autostart entries that this run did not
  // make. The desktop must know the install directory and note its changes.
  void RemoveDroppedDesktopEntries(IDesktop& desktop);

  // Whether LoadPrevious found an earlier install's record.
  bool HasPrevious() const { return previous_.has_value(); }
  // Room for the record of count files at once: grown step by step, the list of a large
  // package would be copied as it grows, at its largest moment.
  void ExpectFiles(size_t count) { written_.reserve(written_.size() + count); }
  // What this run made, for the new record.
  void FolderMade(const std::string& path);
  void FileWritten(const std::string& path, int64_t size, const TDigest& digest);
  void ShortcutMade(const std::string& folder, const std::string& name, const std::string& target);
  void AutostartMade(const std::string& name, const std::string& target);

  // Writes the new record (noted by NoteChanges). When
  // the install holds an uninstall.exe, the program is listed among the system's
  // installed programs first (where the system keeps such a list).
  void WriteRecord(const std::string& title, const std::vector<std::string>& types, IDesktop& desktop);
  // After the run's end: names the copies kept in a last log line ("已保留您修改过的文件："),
  // removes the earlier install's folders that are left empty and keeps the log (every
  // line of the log given at construction) beside the record. Never throws: the install
  // is in place already.
  void Finish() noexcept;

 private:
  void RegisterUninstallEntry(const std::string& title, IDesktop& desktop,
                              const std::function<void(const TRecordedFileVisit&)>& forEachFile);

  struct TBackup {
    std::string Path;  // recorded
    std::string Copy;  // recorded, free when noted
  };
  struct TDropped {
    TRecordedFile File;
    std::string Aside;  // the name it is renamed to, in its folder
  };

  std::string installDir_;
  IRunLog& log_;
  std::optional<TInstallRecord> previous_;
  // The earlier install's folders, held from NoteChanges to ApplyFileChanges.
  std::unique_ptr<TRecordedTree> tree_;
  std::vector<std::string> keptCopies_;  // the copies made, for the run's last line
  std::vector<TBackup> backups_;
  std::vector<TDropped> dropped_;
  std::string recordAside_;
  std::unordered_set<std::string> plannedFolders_;  // recorded form
  TInstallRecord record_;  // without files: they are written_
  // The files written, in the order written: their recorded paths (empty for a path outside
  // the install directory), each kept as what it adds to the one before, and their sizes
  // and digests. A run of many files keeps no string per file.
  TPrefixLines writtenPaths_;
  struct TWritten {
    int64_t Size = 0;
    TDigest Digest;
  };
  std::vector<TWritten> written_;
};

}  // namespace zar
