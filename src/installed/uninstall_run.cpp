#include "installed/uninstall_run.h"

#include <algorithm>

#include "platform/directory_lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "installed/install_record.h"
#include "installed/install_verify.h"
#include "installed/log_words.h"
#include "installed/recorded_tree.h"

namespace zar {

namespace {

constexpr char kNoRecord[] = "此目录中没有安装记录：";

TInstallRecord LoadRecord(const std::string& installDir) {
  std::optional<TInstallRecord> record = ReadInstallRecord(installDir);
  if (!record) throw Exception(kNoRecord + installDir);
  return std::move(*record);
}

}  // namespace

std::string InstalledTitle(const std::string& installDir) { return LoadRecord(installDir).Title; }

namespace {

TUninstallResult RemoveRecorded(const std::string& installDir, const TInstallRecord& record, IDesktop& desktop,
                                const TUninstallOptions& options) {
  TUninstallResult result;
  const auto log = [&](const std::string& line) {
    if (options.OnLog) options.OnLog(line);
  };
  const int total = static_cast<int>(record.Shortcuts.size() + record.Autostarts.size() + record.Files.size() +
                                     record.Folders.size() + 1);
  int done = 0;
  const auto step = [&] {
    if (options.OnProgress) options.OnProgress(++done, total);
  };

  // The desktop first: a shortcut must never outlive the file it starts.
  desktop.SetInstallDirectory(installDir);
  for (const TRecordedShortcut& link : record.Shortcuts) {
    const bool removed = desktop.RemoveShortcut(link.Name, link.Folder);
    log(kLogShortcutRemoved + (link.Folder.empty() ? link.Name : link.Folder + "-" + link.Name) +
        (removed ? kLogSucceeded : kLogLeft));
    step();
  }
  for (const TRecordedAutostart& entry : record.Autostarts) {
    const bool removed = desktop.RemoveAutostart(entry.Name);
    log(kLogAutostartRemoved + entry.Name + (removed ? kLogSucceeded : kLogLeft));
    step();
  }

  if (!record.UninstallKey.empty()) {
    log(kLogEntryRemoved + record.UninstallKey +
        (desktop.RemoveUninstallEntry(record.UninstallKey) ? kLogSucceeded : kLogLeft));
  }

  // Each file is removed on the thread that checked it, by name inside the folder its
  // digest was taken in: a level swapped for a link meanwhile cannot lead the removal out.
  TRecordedTree tree(installDir);
  std::vector<char> removed(record.Files.size(), 0);
  const std::vector<TFileState> states =
      CheckRecordedFiles(tree, record, options.Jobs, [&](size_t i, const TRecordedTree::TReached& reached) {
        if (reached.State != TFileState::Unchanged) return;
        if (options.BeforeRemoval) options.BeforeRemoval(record.Files[i].Path);
        removed[i] = reached.Folder->RemoveFile(reached.Name) ? 1 : 0;
      });
  for (size_t i = 0; i < states.size(); ++i) {
    const TRecordedFile& file = record.Files[i];
    const std::optional<std::string> path = InstalledPath(installDir, file.Path);
    switch (states[i]) {
      case TFileState::Unchanged:
        if (removed[i] != 0) {
          log(*path + kLogRemoved);
        } else {
          result.Failed.push_back(*path);
          log(kLogNotRemoved + *path);
        }
        break;
      case TFileState::Changed:
        result.Kept.push_back(*path);
        log(*path + kLogKept);
        break;
      case TFileState::Missing:
        break;
      case TFileState::Unsafe:
        result.Refused.push_back(file.Path);
        log(kLogRefused + file.Path);
        break;
    }
    step();
  }

  // Deepest first, each only when empty: what the user put there stays.
  std::vector<std::string> folders = record.Folders;
  std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& folder : folders) {
    if (tree.RemoveFolder(folder) == TRecordedTree::TFolderRemoval::Unsafe) {
      result.Refused.push_back(folder);
      log(kLogRefused + folder);
    }
    step();
  }

  // The record last: until then a second uninstall can finish what this one began.
  const std::shared_ptr<const TFolderHandle> top = tree.Top();
  top->RemoveFile(kInstallLogName);
  if (!top->RemoveFile(kInstallRecordName)) result.Failed.push_back(InstallRecordPath(installDir));
  step();
  return result;
}

}  // namespace

TUninstallResult RunUninstall(const std::string& installDir, IDesktop& desktop, const TUninstallOptions& options) {
  const TInstallRecord record = LoadRecord(installDir);
  TUninstallResult result;
  {
    // An install into the folder meanwhile would lose its files to this uninstall.
    const TDirectoryLock lock(installDir);
    if (!lock.Held()) throw Exception("另一个安装正在进行，安装目录：\"" + installDir + "\"");
    result = RemoveRecorded(installDir, record, desktop, options);
  }
  // Once the lock let go of it: an empty folder is no one's any more.
  if (!IsSymbolicLink(installDir) && FolderNames(installDir).empty()) RemovePath(installDir);
  return result;
}

}  // namespace zar
