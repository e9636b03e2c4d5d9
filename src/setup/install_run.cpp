#include "setup/install_run.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/archive_extractor.h"
#include "formats/archive_reader.h"
#include "formats/file_read_stream.h"
#include "formats/grid_text.h"
#include "formats/path_components.h"
#include "formats/settings.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/directory_lock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"
#include "platform/system_folders.h"
#include "setup/file_index.h"
#include "setup/file_table.h"
#include "setup/install_dir_guard.h"
#include "setup/startup.h"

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
constexpr char kUninstallShortcut[] = "卸载此程序";
constexpr char kUninstallProgram[] = "uninstall.exe";
constexpr char kSettingsCopy[] = "install.txt";
constexpr char kFileTableCopy[] = "files.dcb";

// Modal box: the text, caption "提示", information icon, OK.
void ShowInfoMessage(IWizardState& form, const std::string& text) { form.ShowMessage(text); }

// Whether the rows of group are installed with the boxes as they are checked.
bool GroupSelected(IWizardState& form, const std::string& group) {
  if (group == kCommonGroup) return true;
  if (group == kClientGroup) return form.rbtn2().Checked();
  if (group == kServerGroup) return form.rbtn3().Checked();
  return false;
}

// Edit1 trimmed, without one trailing separator and without any blank.
std::string NormalizeInstallDir(const std::string& typed) {
  std::string dir = WithoutTrailingDelim(Trim(typed));
  std::erase(dir, ' ');
  return ToNativeSeparators(dir);
}

// The part after the last "\", "/" or ":"; the whole text without one.
std::string FileNamePart(const std::string& packageFile) {
  const size_t at = packageFile.find_last_of("\\/:");
  return at == std::string::npos ? packageFile : packageFile.substr(at + 1);
}

// The rows that step 4 fills: file rows with a package file.
bool IsPrepared(const TStringGrid& grid, int32_t row) {
  return row >= grid.FixedRows() && row < grid.RowCount() && !Trim(grid.Cell(kPackageFileCol, row)).empty();
}

// Every file row must have room for its file name and destination, and its subdirectory
// and file name must stay inside the install directory, through no link.
void CheckFileRows(const TStringGrid& grid, TLinkedFolderCheck& links) {
  for (int32_t row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    const std::string packageFile = Trim(grid.Cell(kPackageFileCol, row));
    if (packageFile.empty()) continue;
    // A table loaded with fewer than 4 columns has no columns 4 and 5 to fill.
    if (grid.ColCount() <= kDestinationCol) throw Exception("The file table has fewer than 4 columns");
    const std::string subdir = Trim(grid.Cell(kSubdirCol, row));
    if (EscapesFolder(subdir)) RefuseUnsafePath(subdir);
    const std::string name = FileNamePart(packageFile);
    if (EscapesFolder(name)) RefuseUnsafePath(name);
    links.Refuse(ToNativeSeparators(subdir));
  }
}

// The destination directory of a file row with a package file.
std::string DestinationDir(const TStringGrid& grid, int32_t row, const std::string& installDir) {
  const std::string subdir = ToNativeSeparators(Trim(grid.Cell(kSubdirCol, row)));
  return WithoutTrailingDelim(subdir.empty() ? installDir : JoinPath(installDir, subdir));
}

// Fills columns 4 and 5 of the file rows with a package file.
void PrepareDestinations(TStringGrid& grid, const std::string& installDir) {
  for (int32_t row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    const std::string packageFile = Trim(grid.Cell(kPackageFileCol, row));
    if (packageFile.empty()) continue;
    const std::string name = FileNamePart(packageFile);
    grid.SetCell(kFileNameCol, row, name);
    grid.SetCell(kDestinationCol, row, JoinPath(DestinationDir(grid, row, installDir), name));
  }
}

// Makes the destination directories in row order, each one level below an existing one;
// false when one of them could neither be found nor made.
bool MakeDestinationDirs(const TStringGrid& grid, const std::string& installDir) {
  bool allDirectories = true;
  for (int32_t row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    if (Trim(grid.Cell(kPackageFileCol, row)).empty()) continue;
    const std::string destDir = DestinationDir(grid, row, installDir);
    if (!DirectoryExists(destDir) && !CreateDir(destDir)) allDirectories = false;
  }
  return allDirectories;
}

// The row of name when the table names it and the boxes select its group. A row that
// step 4 did not prepare is refused when it names a destination: that came from the
// package unchecked (an empty one leads nowhere, as before).
std::optional<int32_t> SelectedRow(IWizardState& form, const TFileIndex& index, const std::string& name) {
  const TStringGrid& grid = form.SGrid1();
  const int32_t row = index.Find(name);
  if (row < 1 || !GroupSelected(form, Trim(grid.Cell(kGroupCol, row)))) return std::nullopt;
  const std::string destination = Trim(grid.Cell(kDestinationCol, row));
  if (!IsPrepared(grid, row) && !destination.empty()) RefuseUnsafePath(destination);
  return row;
}

// Where every entry goes (empty: passed over), decided and checked before anything is
// written, so that a hostile package leaves no trace.
std::vector<TExtractJob> PlanEntries(IWizardState& form, const TArchiveReader& reader, const TFileIndex& index,
                                     const std::string& installDir, TLinkedFolderCheck& links) {
  const TStringGrid& grid = form.SGrid1();
  std::vector<TExtractJob> jobs(static_cast<size_t>(reader.Count()));
  for (int32_t i = 0; i < reader.Count(); ++i) {
    const std::string name = reader.Entries(i).Name;
    jobs[static_cast<size_t>(i)].Index = i;
    if (index.Find(name) < 1) {
      if (EscapesFolder(name)) RefuseUnsafePath(name);
      const std::string relative = ToNativeSeparators(name);
      links.Refuse(ParentFolder(relative));
      jobs[static_cast<size_t>(i)].Destination = JoinPath(installDir, relative);
    } else if (const std::optional<int32_t> row = SelectedRow(form, index, name)) {
      jobs[static_cast<size_t>(i)].Destination = Trim(grid.Cell(kDestinationCol, *row));
    }
  }
  return jobs;
}

// The settings lines that lead to a file of the table lead to a prepared row.
void CheckSettingsTargets(IWizardState& form, const TFileIndex& index) {
  IMemo& settings = form.Memo4();
  for (int32_t i = 0; i < settings.Count(); ++i) {
    const std::string line = Trim(settings.Line(i));
    std::string file;
    if (HasKey(line, kKeyDesktopShortcut) || HasKey(line, kKeyStartMenu)) {
      file = TextBeforeDash(ValueAfterEquals(line));
    } else if (HasKey(line, kKeyAutostart)) {
      file = ValueAfterEquals(line);
    } else {
      continue;
    }
    SelectedRow(form, index, file);
  }
}

void AdvanceProgress(IProgressBar& bar) { bar.SetPosition(bar.Position() + 1); }

struct TStartMenuState {
  int32_t Count = 0;
  std::string FirstFolder;
};

class TSettingsLines {
 public:
  TSettingsLines(IWizardState& form, IDesktop& desktop, const TFileIndex& index)
      : form_(form), desktop_(desktop), index_(index) {}

  void Apply(const std::string& line) {
    if (HasKey(line, kKeyDesktopShortcut)) {
      DesktopLine(line);
    } else if (HasKey(line, kKeyStartMenu)) {
      StartMenuLine(line);
    } else if (HasKey(line, kKeyAutostart)) {
      AutostartLine(line);
    }
  }

  const TStartMenuState& StartMenu() const { return startMenu_; }

 private:
  std::string Destination(int32_t row) const { return Trim(form_.SGrid1().Cell(kDestinationCol, row)); }

  void DesktopLine(const std::string& line) {
    const std::string value = ValueAfterEquals(line);
    const std::string shortcut = TextAfterDash(value);
    const std::optional<int32_t> row = SelectedRow(form_, index_, TextBeforeDash(value));
    if (!row) return;
    const bool ok = desktop_.CreateShortcut(Destination(*row), shortcut, "");
    form_.Memo3().Add(kLogShortcut + shortcut + (ok ? kLogSucceeded : kLogFailed));
  }

  void StartMenuLine(const std::string& line) {
    const std::string value = ValueAfterEquals(line);
    const std::string file = TextBeforeDash(value);
    const std::string rest = TextAfterDash(value);
    const std::string shortcut = TextBeforeDash(rest);
    const std::string folder = TextAfterDash(rest);
    if (startMenu_.FirstFolder.empty()) startMenu_.FirstFolder = folder;
    if (index_.Find(file) < 1) return;
    if (const std::optional<int32_t> row = SelectedRow(form_, index_, file)) {
      const bool ok = desktop_.CreateShortcut(Destination(*row), shortcut, folder);
      form_.Memo3().Add(kLogShortcut + folder + (ok ? kLogSucceeded : kLogFailed));
    }
    ++startMenu_.Count;
  }

  void AutostartLine(const std::string& line) {
    const std::string file = ValueAfterEquals(line);
    const std::optional<int32_t> row = SelectedRow(form_, index_, file);
    if (!row) return;
    const std::string program = Destination(*row);
    const size_t dot = file.find('.');
    const std::string valueName = dot == std::string::npos ? std::string() : file.substr(0, dot);
    const bool registered = desktop_.RegisterAutostart(valueName, program);
    form_.Memo3().Add(kLogAutostart + program + (registered ? kLogSucceeded : kLogFailed));
    const bool started = desktop_.StartProgram(form_.WindowHandle(), program);
    form_.Memo3().Add(program + (started ? kLogStarted : kLogStartFailed));
  }

  IWizardState& form_;
  IDesktop& desktop_;
  const TFileIndex& index_;
  TStartMenuState startMenu_;
};

// Steps 4 to 8, on the install page; false when the user stopped the run.
bool InstallFiles(IWizardState& form, IDesktop& desktop, const std::string& installDir,
                  const TInstallOptions& options) {
  // Step 4: destinations. The rows, the entries of the archive (opened anew) and the
  // settings lines that lead to files are all checked before the first folder is made,
  // so that a hostile package leaves no trace.
  TStringGrid& grid = form.SGrid1();
  TLinkedFolderCheck links(installDir);
  CheckFileRows(grid, links);
  PrepareDestinations(grid, installDir);
  const TReadOnlyFile package(JoinPath(CurrentDirectory(), kArchiveName));
  TFileReadStream archive(package);
  TArchiveReader reader(&archive);
  const TFileIndex index(grid);
  const std::vector<TExtractJob> jobs = PlanEntries(form, reader, index, installDir, links);
  CheckSettingsTargets(form, index);
  if (!MakeDestinationDirs(grid, installDir)) {
    form.Memo3().Add(kCannotCreateDir);
    ShowInfoMessage(form, kCannotCreateDir);
    return true;
  }

  // Step 5: the written copies.
  WriteFileAtomic(JoinPath(installDir, kSettingsCopy), JoinTextLines(form.Memo4().Text()));
  SaveGridToFile(grid, JoinPath(installDir, kFileTableCopy));
  const int32_t settingsCount = form.Memo4().Count();
  form.pbar().SetMax(reader.Count() + settingsCount);
  form.pbar().SetPosition(0);

  // Step 6: unpacking, in entry order as far as anyone can see.
  TExtractOptions extract;
  extract.Jobs = options.Jobs;
  extract.MarkPrograms = true;
  extract.StopRequested = [&form] { return form.StopRequested(); };
  TByteProgress bytes(reader, jobs);
  extract.OnPlaced = [&](size_t k) {
    if (!jobs[k].Destination.empty()) form.Memo3().Add(jobs[k].Destination + kLogWritten);
    AdvanceProgress(form.pbar());
    const int64_t done = bytes.Placed(k);
    if (options.OnBytes) options.OnBytes(done, bytes.Total(), reader.Entries(jobs[k].Index).Name);
  };
  if (options.OnBytes) {
    extract.OnProgress = [&](size_t k, int64_t consumed) {
      options.OnBytes(bytes.During(k, consumed), bytes.Total(), reader.Entries(jobs[k].Index).Name);
    };
  }
  if (!ExtractEntries(reader, package, jobs, extract)) return false;

  // Step 7: the settings lines.
  TSettingsLines lines(form, desktop, index);
  for (int32_t i = 0; i < settingsCount; ++i) {
    if (form.StopRequested()) return false;
    lines.Apply(Trim(form.Memo4().Line(i)));
    AdvanceProgress(form.pbar());
  }

  // Step 8: the uninstall shortcut and the end.
  const TStartMenuState& startMenu = lines.StartMenu();
  if (startMenu.Count > 0 &&
      desktop.CreateShortcut(JoinPath(installDir, kUninstallProgram), kUninstallShortcut, startMenu.FirstFolder))
    form.Memo3().Add(kLogUninstallShortcut);
  form.Label8().SetCaption(kFinishedCaption);
  form.ProcessMessages();
  return true;
}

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
    if (!InstallFiles(form, desktop, installDir, options)) form.Memo3().Add(kInstallStoppedLog);
  } catch (const std::exception& error) {
    // The page must never look as if the install had succeeded.
    form.Memo3().Add(kInstallFailedLog + std::string(error.what()));
    form.Label8().SetCaption(kInstallFailedCaption);
    throw;
  }
}

}  // namespace zar
