#include "install/install_run.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/archive_extractor.h"
#include "formats/archive_reader.h"
#include "formats/carried_package.h"
#include "formats/file_read_stream.h"
#include "formats/grid_text.h"
#include "formats/settings.h"
#include "formats/stream_digest.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/directory_lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/folder_tree.h"
#include "platform/name_rules.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"
#include "platform/system_folders.h"
#include "package/package_layout.h"
#include "package/install_dir_guard.h"
#include "package/install_dir_names.h"
#include "install/install_journal.h"
#include "package/install_plan.h"
#include "install/install_progress.h"
#include "installed/log_words.h"
#include "installed/record_keeper.h"
#include "package/install_types.h"
#include "package/plan_check.h"
#include "package/planned_paths.h"
#include "package/run_messages.h"
#include "package/setup_data.h"

namespace zar {

namespace {

constexpr char kCannotCreateDir[] = "不能创建安装目录";
constexpr char kChooseInstallType[] = "请选择安装类型";
constexpr char kFinishedCaption[] = "程序己安装成功，请点击完成按纽";
constexpr char kFullPathNeeded[] = "安装目录必须是完整路径，请输入以盘符或根目录开始的路径：";

// The groups of the file table that the chosen types install.
TChosenGroups ChosenGroups(const TInstallTypes& types) { return {types.Client(), types.Server()}; }

// Edit1 trimmed and without one trailing separator. Blanks go only from the folders that
// do not exist yet and will be made: a folder that exists keeps its name.
std::string NormalizeInstallDir(const std::string& typed) {
  const std::string dir = ToNativeSeparators(WithoutTrailingDelim(Trim(typed)));
  std::string result;
  bool exists = true;
  size_t start = 0;
  while (start <= dir.size()) {
    size_t end = dir.find(kPathDelim, start);
    if (end == std::string::npos) end = dir.size();
    std::string level = dir.substr(start, end - start);
    if (start > 0) result += kPathDelim;
    if (exists && !level.empty() && !DirectoryExists(result + level)) exists = false;
    if (!exists) std::erase(level, ' ');
    result += level;
    start = end + 1;
  }
  return result;
}

// The levels of dir that do not exist, deepest first.
std::vector<std::string> MissingLevels(const std::string& dir) {
  std::vector<std::string> missing;
  for (std::string level = dir; !level.empty() && !PathExists(level); level = ParentFolder(level))
    missing.push_back(level);
  return missing;
}

// A name of its own for the old file kept aside in folder while the run replaces it.
class TAsideNames {
 public:
  TAsideNames() {
    std::random_device random;
    run_ = static_cast<uint32_t>(random());
  }
  // The name's form is the one a journal's undo accepts (IsAsideName).
  std::string Beside(const std::string& path) { return JoinPath(ParentFolder(path), AsideName(run_, ++count_)); }

 private:
  uint32_t run_ = 0;
  uint64_t count_ = 0;
};

// How a run ended without an error.
enum class TOutcome { Installed, Stopped, FolderFailed };

// One install run from its plan to its end, in named steps. Every change it makes is
// noted in the journal before it is made, so that a failure or a stop can undo it.
class TInstallRun {
 public:
  TInstallRun(const TInstallRequest& request, IInstallReport& report, IDesktop& desktop, std::string installDir,
              TInstallJournal& journal)
      : request_(request), report_(report), desktop_(desktop), installDir_(std::move(installDir)), journal_(journal),
        package_(OpenPackageFile(request.Package.empty() ? DefaultPackagePath() : request.Package)), archive_(package_),
        reader_(&archive_, TEntryPaths::Dropped) {}

  // What ended a run that returned FolderFailed.
  const std::string& Failure() const { return failure_; }

  // Steps 4 to 8.
  TOutcome Run() {
    Plan();
    NoteChanges();
    if (!MakeFolders()) return TOutcome::FolderFailed;
    WriteCopies();
    if (!Unpack()) return TOutcome::Stopped;
    DropUnpackState();
    if (!ApplySettingsLines()) return TOutcome::Stopped;
    Finish();
    return TOutcome::Installed;
  }

 private:
  // Step 4: every destination, folder and desktop change, checked before the first
  // folder is made, so that a hostile package leaves no trace. Columns 4 and 5 go back
  // into the table that files.dcb saves.
  void Plan() {
    TStringGrid& grid = *request_.FileTable;
    grid_ = &grid;
    std::vector<std::string_view> names;
    names.reserve(static_cast<size_t>(reader_.Count()));
    for (int32_t i = 0; i < reader_.Count(); ++i) names.push_back(reader_.Entry(i).Name);
    const std::vector<TSettingsAction> actions = ParseSettingsLines(request_.Settings.Lines);
    plan_ = PlanInstall(names, TFileTable(grid), actions, ChosenGroups(request_.Types), installDir_);
    CheckPlan(plan_, names, grid, actions);
    TLinkedFolderCheck links(installDir_);
    for (const std::string& folder : plan_.Folders) links.Refuse(folder);
    for (const std::string& folder : plan_.EntryFolders) links.Refuse(folder);
    FillFileColumns(grid, plan_);
    // The grid holds them now; a table of many rows is not held twice for the whole run.
    std::vector<TFilledRow>().swap(plan_.Filled);
  }

  // Where entry k goes (empty: passed over), made anew each time it is asked for.
  std::string Destination(size_t k) const {
    return PlannedDestination(plan_, k, reader_.Entry(static_cast<int32_t>(k)).Name, *grid_);
  }

  // Every folder and file the run will make or replace goes into the journal, on the disk,
  // before the first of them is touched. A file in a folder that the run makes is new;
  // one that stands where a file goes is kept aside and put back by an undo.
  void NoteChanges() {
    std::unordered_set<std::string> newFolders;
    for (const std::string& relative : plan_.Folders) {
      const std::string folder = JoinPath(installDir_, relative);
      // Below a folder that the run makes nothing exists yet (the folders come parents first).
      if (!newFolders.contains(ParentFolder(folder)) && PathExists(folder)) continue;
      journal_.FolderMade(folder);
      newFolders.insert(folder);
    }
    TAsideNames asides;
    const auto noteFile = [&](const std::string& path) -> std::string {
      const bool mayExist = !newFolders.contains(ParentFolder(path));
      // A real folder under the name is not moved: the write fails there, and the run is undone.
      if (mayExist && PathExists(path) && (IsSymbolicLink(path) || !DirectoryExists(path))) {
        std::string aside = asides.Beside(path);
        journal_.FileReplaced(path, aside);
        return aside;
      }
      journal_.FileCreated(path);
      return {};
    };
    settingsAside_ = noteFile(JoinPath(installDir_, kSettingsCopyName));
    tableAside_ = noteFile(JoinPath(installDir_, kFileTableCopyName));
    for (size_t k = 0; k < plan_.Entries.size(); ++k) {
      const std::string destination = Destination(k);
      if (destination.empty()) continue;
      if (std::string aside = noteFile(destination); !aside.empty()) asides_.emplace(k, std::move(aside));
    }
    keeper_.LoadPrevious();
    // Every path the run writes, for the earlier install's record to be compared with: only
    // an update has one.
    std::vector<std::string> written{JoinPath(installDir_, kSettingsCopyName), JoinPath(installDir_, kFileTableCopyName)};
    if (keeper_.HasPrevious()) {
      for (size_t k = 0; k < plan_.Entries.size(); ++k) {
        if (std::string destination = Destination(k); !destination.empty()) written.push_back(std::move(destination));
      }
    }
    const std::vector<std::string_view> destinations(written.begin(), written.end());
    std::vector<std::string> folders;
    for (const std::string& relative : plan_.Folders) folders.push_back(JoinPath(installDir_, relative));
    for (const std::string& folder : folders) {
      if (newFolders.contains(folder)) keeper_.FolderMade(folder);
    }
    keeper_.NoteChanges(destinations, folders, noteFile);
    journal_.Flush();
    desktop_.SetChangeNote([this](const TDesktopChange& change) { journal_.DesktopChanged(change); });
  }

  // The folders of the table's rows, parents first; false when one of them could neither
  // be found nor made, which is logged and shown with the system's reason.
  bool MakeFolders() {
    // Made level by level from the install directory's handle: never through a link.
    TFolderTree tree(installDir_);
    const std::vector<std::string>& folders = plan_.Folders;
    for (size_t i = 0; i < folders.size(); ++i) {
      const std::string& relative = folders[i];
      // A level listed just before the folder below it is made with that one: asking for
      // each level of a deep chain would check every level above it again and again.
      if (i + 1 < folders.size() && folders[i + 1].size() > relative.size() &&
          folders[i + 1].starts_with(relative) && IsPathDelim(folders[i + 1][relative.size()]))
        continue;
      std::string folder;
      std::string reason;
      try {
        tree.Folder(relative, true);
        continue;
      } catch (const EInOutError& error) {
        folder = error.Path();
        reason = error.Reason().Text(TLanguage::Chinese);
      }
      const std::string message = InOutMessage(kCannotCreateDir, folder, reason, kInstallFolderPunctuation);
      report_.Log().Add(message);
      report_.Notice(message);
      failure_ = message;
      return false;
    }
    return true;
  }

  // Step 5: the written copies of the settings lines and the table.
  void WriteCopies() {
    const std::string settings = JoinTextLines(request_.Settings);
    WriteCopy(JoinPath(installDir_, kSettingsCopyName), [&](const TCopySink& sink) { sink(settings); }, settingsAside_);
    keeper_.FileWritten(JoinPath(installDir_, kSettingsCopyName), static_cast<int64_t>(settings.size()),
                        BytesDigest(settings));
    // The table's text is written piece by piece: for a large table it is several times
    // the size of the table's own text, and never needed whole.
    TMd5 tableDigest;
    int64_t tableSize = 0;
    WriteCopy(JoinPath(installDir_, kFileTableCopyName), [&](const TCopySink& sink) {
      WriteGridText(*request_.FileTable, [&](std::string_view piece) {
        tableDigest.Update(piece.data(), piece.size());
        tableSize += static_cast<int64_t>(piece.size());
        sink(piece);
      });
    }, tableAside_);
    keeper_.FileWritten(JoinPath(installDir_, kFileTableCopyName), tableSize, tableDigest.Final());
    keeper_.ApplyFileChanges();
    keeper_.ExpectFiles(plan_.Entries.size());
    bytes_.emplace(reader_, jobs_);
    progress_.emplace(report_.Bar(), bytes_->Total(), static_cast<int64_t>(plan_.Entries.size()),
                      static_cast<int64_t>(plan_.Lines.size()));
  }

  using TCopySink = std::function<void(std::string_view)>;
  static void WriteCopy(const std::string& path, const std::function<void(const TCopySink&)>& write,
                        const std::string& aside) {
    TAtomicFile file(path);
    write([&file](std::string_view piece) { file.Write(piece); });
    file.Finish();
    if (!aside.empty() && !RenamePath(path, aside) && PathExists(path))
      throw EInOutError(TFileAction::WriteFile, path, TOwnReason::CannotKeepAside);
    file.Commit();
  }

  // Step 6: unpacking, in entry order as far as anyone can see.
  bool Unpack() {
    TExtractOptions extract;
    extract.Jobs = request_.Jobs;
    extract.Root = installDir_;
    extract.MarkPrograms = true;
    extract.StopRequested = [this] { return report_.StopRequested(); };
    TByteProgress& bytes = *bytes_;
    extract.OnPlaced = [&](size_t k, int64_t size) {
      const auto entry = static_cast<int32_t>(k);
      if (const std::string destination = Destination(k); !destination.empty()) {
        report_.Log().Add(destination + kLogWritten);
        keeper_.FileWritten(destination, size, reader_.Entry(entry).Digest);
      }
      const int64_t done = bytes.Placed(k);
      progress_->Placed(done);
      if (request_.OnBytes) request_.OnBytes(done, bytes.Total(), reader_.Entry(entry).Name);
      if (request_.AfterPlaced) request_.AfterPlaced(k);
    };
    // The bar moves inside a big entry too: reported on this thread, as the entry is
    // read (one thread) or now and then while the entry is waited for (several).
    extract.OnProgress = [&](size_t k, int64_t consumed) {
      const int64_t done = bytes.During(k, consumed);
      progress_->Inside(done);
      if (request_.OnBytes) request_.OnBytes(done, bytes.Total(), reader_.Entry(static_cast<int32_t>(k)).Name);
    };
    return ExtractEntries(reader_, package_, jobs_, extract);
  }

  // What only the unpacking needed goes before the record is written: for a package of
  // many entries, the table of contents and the jobs are the largest part of the run.
  void DropUnpackState() {
    std::vector<TPlannedEntry>().swap(plan_.Entries);
    asides_.clear();
    bytes_.reset();
    reader_.SetInStream(nullptr);
  }

  // Step 7: the shortcuts and the autostart entry of the settings lines. The autostart
  // programs start only once everything else is in place.
  bool ApplySettingsLines() {
    desktop_.SetInstallDirectory(installDir_);
    for (const TDesktopStep& step : plan_.Lines) {
      if (report_.StopRequested()) return false;
      switch (step.Kind) {
        case TSettingsKind::None:
          break;
        case TSettingsKind::DesktopShortcut: {
          const bool made = desktop_.CreateShortcut(step.Target, step.Name, "");
          if (made) keeper_.ShortcutMade("", step.Name, step.Target);
          LogOutcome(kLogShortcut + step.Name, made);
          break;
        }
        case TSettingsKind::StartMenuShortcut: {
          const bool made = desktop_.CreateShortcut(step.Target, step.Name, step.Folder);
          if (made) keeper_.ShortcutMade(step.Folder, step.Name, step.Target);
          LogOutcome(kLogShortcut + step.Folder, made);
          break;
        }
        case TSettingsKind::Autostart: {
          const bool made = desktop_.RegisterAutostart(step.Name, step.Target);
          if (made) keeper_.AutostartMade(step.Name, step.Target);
          LogOutcome(kLogAutostart + step.Target, made);
          programs_.push_back(step.Target);
          break;
        }
      }
      progress_->LineDone();
    }
    return true;
  }

  // Step 8: the uninstall shortcut, the journal's end, the autostart programs and the end.
  void Finish() {
    if (plan_.Uninstall &&
        desktop_.CreateShortcut(plan_.Uninstall->Target, plan_.Uninstall->Name, plan_.Uninstall->Folder)) {
      keeper_.ShortcutMade(plan_.Uninstall->Folder, plan_.Uninstall->Name, plan_.Uninstall->Target);
      report_.Log().Add(kLogUninstallShortcut);
    }
    keeper_.RemoveDroppedDesktopEntries(desktop_);
    keeper_.WriteRecord(ProjectTitle(), ChosenTypes(), desktop_);
    desktop_.SetChangeNote({});
    journal_.Commit();
    // Started once however many lines name it: each line would start another copy.
    std::unordered_set<std::string> startedPrograms;
    for (const std::string& program : programs_) {
      if (!request_.Start) break;
      if (!startedPrograms.insert(program).second) continue;
      const bool started = desktop_.StartProgram(report_.Owner(), program);
      report_.Log().Add(program + (started ? kLogStarted : kLogStartFailed));
    }
    keeper_.Finish();
    report_.Status(kFinishedCaption);
    report_.Repaint();
  }

  // The 项目名称= value, for the record.
  std::string ProjectTitle() {
    std::string title;
    for (const std::string& text : request_.Settings.Lines) {
      const std::string line = Trim(text);
      if (HasKey(line, kKeyProjectName)) title = ValueAfterEquals(line);
    }
    return title;
  }

  std::vector<std::string> ChosenTypes() {
    std::vector<std::string> types;
    for (size_t i = 0; i < kInstallTypeNames.size(); ++i)
      if (request_.Types.Chosen[i]) types.emplace_back(kInstallTypeNames[i]);
    return types;
  }

  void LogOutcome(const std::string& what, bool ok) { report_.Log().Add(what + (ok ? kLogSucceeded : kLogFailed)); }

  const TInstallRequest& request_;
  IInstallReport& report_;
  IDesktop& desktop_;
  const std::string installDir_;
  TInstallJournal& journal_;
  const TReadOnlyFile package_;
  TFileReadStream archive_;
  TArchiveReader reader_;
  TInstallPlan plan_;
  // The file table the plan was made from, asked for once: the workers make destinations
  // from it too.
  const TStringGrid* grid_ = nullptr;
  // The files kept aside while the run replaces them, by entry: few, but any entry's.
  std::unordered_map<size_t, std::string> asides_;
  // The plan's entries as the extractor asks for them, one job at a time.
  class TPlannedJobs final : public TJobSource {
   public:
    explicit TPlannedJobs(const TInstallRun& run) : run_(run) {}
    size_t Count() const override { return run_.plan_.Entries.size(); }
    int32_t Index(size_t k) const override { return static_cast<int32_t>(k); }
    TExtractJob Make(size_t k) const override {
      TExtractJob job{static_cast<int32_t>(k), run_.Destination(k)};
      if (const auto aside = run_.asides_.find(k); aside != run_.asides_.end()) job.KeepOldAs = aside->second;
      return job;
    }

   private:
    const TInstallRun& run_;
  };
  const TPlannedJobs jobs_{*this};
  std::string failure_;
  std::string settingsAside_;
  std::string tableAside_;
  std::vector<std::string> programs_;
  std::optional<TByteProgress> bytes_;
  std::optional<TInstallProgress> progress_;
  TInstallRecordKeeper keeper_{installDir_, report_.Log()};
};

// Puts back what the run changed and says so in the log.
void UndoRun(IInstallReport& report, IDesktop& desktop, std::optional<TInstallJournal>& journal) {
  desktop.SetChangeNote({});
  if (!journal || !journal->Started()) return;
  report.Log().Add(journal->Undo(desktop) ? kLogRestored : kLogNotRestored);
}

// Steps 3 to 8 under the lock.
TInstallOutcome RunLocked(const TInstallRequest& request, IInstallReport& report, IDesktop& desktop,
                          const std::string& installDir) {
  // Step 3: the log starts and the install page shows.
  report.Begin();
  report.Log().Add(kLogInstallDir + installDir);
  report.Repaint();

  std::optional<TInstallJournal> journal;
  try {
    journal.emplace(installDir);
    // A run killed before its end left its journal: its changes go first, once it proves
    // to be such a run's (a journal that does not is refused, and nothing changes).
    if (journal->LeftoverFound()) {
      desktop.SetInstallDirectory(installDir);
      const bool undone = journal->UndoLeftover(desktop);
      report.Log().Add(undone ? kLogLeftoverUndone : kLogLeftoverNotUndone);
      // Its journal stays for a later try; this run cannot keep one beside it.
      if (!undone) throw Exception(std::string(kLogLeftoverNotUndone) + "：" + TInstallJournal::PathIn(installDir));
    }
    TInstallRun run(request, report, desktop, installDir, *journal);
    switch (run.Run()) {
      case TOutcome::Installed:
        return {TRunOutcome::Installed};
      case TOutcome::Stopped:
        report.Log().Add(kInstallStoppedLog);
        UndoRun(report, desktop, journal);
        return {TRunOutcome::Stopped, kInstallStoppedLog};
      case TOutcome::FolderFailed:
        UndoRun(report, desktop, journal);
        return {TRunOutcome::Failed, run.Failure()};
    }
  } catch (const std::exception& error) {
    // The page must never look as if the install had succeeded.
    const std::string text = RunFailureText(error);
    report.Log().Add(kInstallFailedLog + text);
    report.Status(kInstallFailedCaption);
    UndoRun(report, desktop, journal);
    return {TRunOutcome::Failed, text, true};
  }
  return {TRunOutcome::Failed};
}

// A request the user must correct: nothing is made.
TInstallOutcome Refusal(IInstallReport& report, const std::string& text) {
  report.Notice(text);
  return {TRunOutcome::Refused, text};
}

TInstallOutcome RunChecked(const TInstallRequest& request, IInstallReport& report, IDesktop& desktop) {
  // Step 1: the install directory.
  const std::string installDir = NormalizeInstallDir(request.Directory);
  if (installDir.empty()) return Refusal(report, kCannotCreateDir);
  if (!IsAbsolutePath(installDir)) return Refusal(report, kFullPathNeeded + installDir);
  // A folder too long for the system is named by its start: the box has no room for more.
  if (!PathFitsSystem(installDir)) RefuseLongPath(installDir);
  // Step 2, asked before step 1 makes anything: a refusal leaves no empty folder behind.
  if (!request.Types.Any()) return Refusal(report, kChooseInstallType);
  // The folders step 1 makes go with a run that does not install, once the lock no longer
  // holds them; with a failed making too, which may have made some levels.
  const std::vector<std::string> madeLevels = MissingLevels(installDir);
  const auto removeMadeLevels = [&madeLevels] {
    for (const std::string& level : madeLevels) RemovePath(level);
  };
  if (!DirectoryExists(installDir) && !ForceDirectories(installDir)) {
    removeMadeLevels();
    return Refusal(report, kCannotCreateDir + installDir);
  }
  TInstallOutcome outcome;
  try {
    // One run per folder: two at once would leave a mix of both packages.
    const TDirectoryLock lock(installDir);
    if (lock.Held()) {
      outcome = RunLocked(request, report, desktop, installDir);
    } else {
      outcome = Refusal(report, "另一个安装正在进行，安装目录：\"" + installDir + "\"");
    }
  } catch (const std::exception&) {
    removeMadeLevels();
    throw;
  }
  if (outcome.Kind != TRunOutcome::Installed) removeMadeLevels();
  return outcome;
}

}  // namespace

TInstallOutcome RunInstall(const TInstallRequest& request, IInstallReport& report, IDesktop& desktop) {
  try {
    return RunChecked(request, report, desktop);
  } catch (const std::exception& error) {
    // Before the log begins: a request that no install can follow (a folder too long for
    // the system, a lock the system refuses); nothing is made.
    return {TRunOutcome::Refused, RunFailureText(error), true};
  }
}

int ExitCodeOf(const TInstallOutcome& outcome) {
  switch (outcome.Kind) {
    case TRunOutcome::Installed:
      return kExitInstalled;
    case TRunOutcome::Stopped:
      return kExitCancelled;
    case TRunOutcome::Refused:
    case TRunOutcome::Failed:
      return kExitFailed;
  }
  return kExitFailed;
}

}  // namespace zar
