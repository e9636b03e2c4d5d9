#include "setup/install_run.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/archive_extractor.h"
#include "formats/archive_reader.h"
#include "formats/file_read_stream.h"
#include "formats/grid_text.h"
#include "formats/safe_path.h"
#include "formats/settings.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/directory_lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"
#include "platform/system_folders.h"
#include "setup/install_plan.h"
#include "setup/file_table.h"
#include "setup/startup.h"
#include "setup/unsafe_path.h"

namespace zar {

namespace {

constexpr char kCannotCreateDir[] = "不能创建安装目录";
constexpr char kChooseInstallType[] = "请选择安装类型";
constexpr char kLogInstallDir[] = "安装目录：";
constexpr char kLogWritten[] = "己生成";
constexpr char kLogShortcut[] = "创建快捷-";
constexpr char kLogSucceeded[] = "-成功!";
constexpr char kLogFailed[] = "-失败!";
constexpr char kLogAutostart[] = "自启动创建-";
constexpr char kLogStarted[] = "己启动!";
constexpr char kLogStartFailed[] = "启动失败!";
constexpr char kLogUninstallShortcut[] = "创建卸载程序快捷成功!";
constexpr char kFinishedCaption[] = "程序己安装成功，请点击完成按纽";
constexpr char kSettingsCopy[] = "install.txt";
constexpr char kFileTableCopy[] = "files.dcb";

// Modal box: the text, caption "提示", information icon, OK.
void ShowInfoMessage(IWizardState& form, const std::string& text) { form.ShowMessage(text); }

// The install types as the boxes are checked.
TChosenGroups ChosenGroups(IWizardState& form) { return {form.rbtn2().Checked(), form.rbtn3().Checked()}; }

// Edit1 trimmed, without one trailing separator and without any blank.
std::string NormalizeInstallDir(const std::string& typed) {
  std::string dir = WithoutTrailingDelim(Trim(typed));
  std::erase(dir, ' ');
  return ToNativeSeparators(dir);
}

void AdvanceProgress(IProgressBar& bar) { bar.SetPosition(bar.Position() + 1); }

// One install run from its plan to its end, in named steps.
class TInstallRun {
 public:
  TInstallRun(IWizardState& form, IDesktop& desktop, std::string installDir, const TInstallOptions& options)
      : form_(form), desktop_(desktop), installDir_(std::move(installDir)), options_(options),
        package_(JoinPath(CurrentDirectory(), kArchiveName)), archive_(package_), reader_(&archive_) {}

  // Steps 4 to 8; false when the user stopped the run.
  bool Run() {
    Plan();
    if (!MakeFolders()) return true;
    WriteCopies();
    if (!Unpack()) return false;
    if (!ApplySettingsLines()) return false;
    Finish();
    return true;
  }

 private:
  // Step 4: every destination, folder and desktop change, checked before the first
  // folder is made, so that a hostile package leaves no trace. Columns 4 and 5 go back
  // into the table that files.dcb saves.
  void Plan() {
    TStringGrid& grid = form_.SGrid1();
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(reader_.Count()));
    for (int32_t i = 0; i < reader_.Count(); ++i) names.push_back(reader_.Entries(i).Name);
    settingsCount_ = form_.Memo4().Count();
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(settingsCount_));
    for (int32_t i = 0; i < settingsCount_; ++i) lines.push_back(form_.Memo4().Line(i));
    plan_ = PlanInstall(names, TFileTable(grid), ParseSettingsLines(lines), ChosenGroups(form_), installDir_);
    TLinkedFolderCheck links(installDir_);
    for (const std::string& folder : plan_.Folders) links.Refuse(folder);
    for (const std::string& folder : plan_.EntryFolders) links.Refuse(folder);
    for (const TFileRow& row : plan_.Rows) {
      if (!row.IsFileRow) continue;
      grid.SetCell(kFileNameCol, row.Row, row.FileName);
      grid.SetCell(kDestinationCol, row.Row, row.Destination);
    }
  }

  // The folders of the table's rows, each one level below an existing one; false when
  // one of them could neither be found nor made.
  bool MakeFolders() {
    bool allFolders = true;
    for (const std::string& relative : plan_.Folders) {
      const std::string folder = JoinPath(installDir_, relative);
      if (!DirectoryExists(folder) && !CreateDir(folder)) allFolders = false;
    }
    if (allFolders) return true;
    form_.Memo3().Add(kCannotCreateDir);
    ShowInfoMessage(form_, kCannotCreateDir);
    return false;
  }

  // Step 5: the written copies of the settings lines and the table.
  void WriteCopies() {
    WriteFileAtomic(JoinPath(installDir_, kSettingsCopy), JoinTextLines(form_.Memo4().Text()));
    SaveGridToFile(form_.SGrid1(), JoinPath(installDir_, kFileTableCopy));
    form_.pbar().SetMax(reader_.Count() + settingsCount_);
    form_.pbar().SetPosition(0);
  }

  // Step 6: unpacking, in entry order as far as anyone can see.
  bool Unpack() {
    const std::vector<TExtractJob>& jobs = plan_.Entries;
    TExtractOptions extract;
    extract.Jobs = options_.Jobs;
    extract.MarkPrograms = true;
    extract.StopRequested = [this] { return form_.StopRequested(); };
    TByteProgress bytes(reader_, jobs);
    extract.OnPlaced = [&](size_t k) {
      if (!jobs[k].Destination.empty()) form_.Memo3().Add(jobs[k].Destination + kLogWritten);
      AdvanceProgress(form_.pbar());
      const int64_t done = bytes.Placed(k);
      if (options_.OnBytes) options_.OnBytes(done, bytes.Total(), reader_.Entries(jobs[k].Index).Name);
    };
    if (options_.OnBytes) {
      extract.OnProgress = [&](size_t k, int64_t consumed) {
        options_.OnBytes(bytes.During(k, consumed), bytes.Total(), reader_.Entries(jobs[k].Index).Name);
      };
    }
    return ExtractEntries(reader_, package_, jobs, extract);
  }

  // Step 7: the shortcuts and the autostart entry of the settings lines.
  bool ApplySettingsLines() {
    for (const TDesktopStep& step : plan_.Lines) {
      if (form_.StopRequested()) return false;
      switch (step.Kind) {
        case TSettingsKind::None:
          break;
        case TSettingsKind::DesktopShortcut:
          LogOutcome(kLogShortcut + step.Name, desktop_.CreateShortcut(step.Target, step.Name, ""));
          break;
        case TSettingsKind::StartMenuShortcut:
          LogOutcome(kLogShortcut + step.Folder, desktop_.CreateShortcut(step.Target, step.Name, step.Folder));
          break;
        case TSettingsKind::Autostart: {
          LogOutcome(kLogAutostart + step.Target, desktop_.RegisterAutostart(step.Name, step.Target));
          const bool started = desktop_.StartProgram(form_.WindowHandle(), step.Target);
          form_.Memo3().Add(step.Target + (started ? kLogStarted : kLogStartFailed));
          break;
        }
      }
      AdvanceProgress(form_.pbar());
    }
    return true;
  }

  // Step 8: the uninstall shortcut and the end.
  void Finish() {
    if (plan_.Uninstall &&
        desktop_.CreateShortcut(plan_.Uninstall->Target, plan_.Uninstall->Name, plan_.Uninstall->Folder))
      form_.Memo3().Add(kLogUninstallShortcut);
    form_.Label8().SetCaption(kFinishedCaption);
    form_.ProcessMessages();
  }

  void LogOutcome(const std::string& what, bool ok) { form_.Memo3().Add(what + (ok ? kLogSucceeded : kLogFailed)); }

  IWizardState& form_;
  IDesktop& desktop_;
  const std::string installDir_;
  const TInstallOptions& options_;
  const TReadOnlyFile package_;
  TFileReadStream archive_;
  TArchiveReader reader_;
  TInstallPlan plan_;
  int32_t settingsCount_ = 0;
};

}  // namespace

void RunInstall(IWizardState& form, IDesktop& desktop, const TInstallOptions& options) {
  // Step 1: the install directory.
  const std::string installDir = NormalizeInstallDir(form.Edit1Text());
  if (installDir.empty()) {
    ShowInfoMessage(form, kCannotCreateDir);
    return;
  }
  if (!DirectoryExists(installDir) && !ForceDirectories(installDir)) {
    ShowInfoMessage(form, kCannotCreateDir + installDir);
    return;
  }
  // Step 2: the install type.
  if (!form.rbtn1().Checked() && !form.rbtn2().Checked() && !form.rbtn3().Checked()) {
    ShowInfoMessage(form, kChooseInstallType);
    return;
  }
  // One run per folder: two at once would leave a mix of both packages.
  const TDirectoryLock lock(installDir);
  if (!lock.Held()) {
    ShowInfoMessage(form, "Another install into \"" + installDir + "\" is running");
    return;
  }
  // Step 3: the log starts and the install page shows.
  form.Memo3().Clear();
  form.Memo3().Add(kLogInstallDir + installDir);
  form.SetPageIndex(kInstallPage);
  form.ProcessMessages();

  try {
    TInstallRun run(form, desktop, installDir, options);
    if (!run.Run()) form.Memo3().Add(kInstallStoppedLog);
  } catch (const std::exception& error) {
    // The page must never look as if the install had succeeded.
    form.Memo3().Add(kInstallFailedLog + std::string(error.what()));
    form.Label8().SetCaption(kInstallFailedCaption);
    throw;
  }
}

}  // namespace zar
