#include "setup/install_run.h"

#include <cstdint>
#include <exception>

#include "formats/archive_reader.h"
#include "formats/errors.h"
#include "formats/file_io.h"
#include "formats/file_lookup.h"
#include "formats/grid_text.h"
#include "formats/mapped_file_stream.h"
#include "formats/memory_stream.h"
#include "formats/safe_path.h"
#include "formats/settings.h"
#include "formats/text_lines.h"
#include "setup/installed_file.h"
#include "setup/platform_paths.h"
#include "setup/startup.h"

namespace zar {

namespace {

constexpr int32_t kGroupCol = 1;
constexpr int32_t kPackageFileCol = 2;
constexpr int32_t kSubdirCol = 3;
constexpr int32_t kDestinationCol = 5;

constexpr char kCommonGroup[] = "公共组";
constexpr char kClientGroup[] = "客户端";
constexpr char kServerGroup[] = "服务端";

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
constexpr char kLogStopped[] = "安装已中断";
constexpr char kLogInstallFailed[] = "安装失败：";
constexpr char kUnfinishedCaption[] = "安装未完成";
constexpr char kUninstallShortcut[] = "卸载此程序";
constexpr char kUninstallProgram[] = "uninstall.exe";
constexpr char kSettingsCopy[] = "install.txt";
constexpr char kFileTableCopy[] = "files.dcb";

// The one message for a package path that would leave the install directory.
[[noreturn]] void RefuseUnsafePath(const std::string& path) {
  throw Exception("Unsafe path in the package: \"" + path + "\"");
}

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

bool IsPrepared(const TStringGrid& grid, int32_t row) { return !Trim(grid.Cell(kPackageFileCol, row)).empty(); }

// Every file row must have room for its file name and destination, and its subdirectory
// and file name must stay inside the install directory.
void CheckFileRows(const TStringGrid& grid) {
  for (int32_t row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    const std::string packageFile = Trim(grid.Cell(kPackageFileCol, row));
    if (packageFile.empty()) continue;
    // A table loaded with fewer than 4 columns has no columns 4 and 5 to fill.
    if (grid.ColCount() <= kDestinationCol) throw Exception("The file table has fewer than 4 columns");
    const std::string subdir = Trim(grid.Cell(kSubdirCol, row));
    if (EscapesFolder(subdir)) RefuseUnsafePath(subdir);
    const std::string name = FileNamePart(packageFile);
    if (EscapesFolder(name)) RefuseUnsafePath(name);
  }
}

// Fills columns 4 and 5 and makes the destination directories; false when one of them
// could neither be found nor made.
bool PrepareDestinations(TStringGrid& grid, const std::string& installDir) {
  bool allDirectories = true;
  for (int32_t row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    const std::string packageFile = Trim(grid.Cell(kPackageFileCol, row));
    if (packageFile.empty()) continue;
    const std::string subdir = ToNativeSeparators(Trim(grid.Cell(kSubdirCol, row)));
    const std::string name = FileNamePart(packageFile);
    const std::string destDir = WithoutTrailingDelim(subdir.empty() ? installDir : JoinPath(installDir, subdir));
    if (!DirectoryExists(destDir) && !CreateDir(destDir)) allDirectories = false;
    grid.SetCell(kFileNameCol, row, name);
    grid.SetCell(kDestinationCol, row, JoinPath(destDir, name));
  }
  return allDirectories;
}

// Refuses, before anything is unpacked, every entry that would be written outside the
// install directory: an unlisted entry name that escapes it, or a listed row whose
// destination column came from the package instead of from the preparation.
void CheckEntries(IWizardState& form, const TArchiveReader& reader, const std::string& installDir) {
  const TStringGrid& grid = form.SGrid1();
  const std::string inside = JoinPath(installDir, "");
  for (int32_t i = 0; i < reader.Count(); ++i) {
    const std::string name = reader.Entries(i).Name;
    const int32_t row = FindFileRow(grid, name);
    if (row < 1) {
      if (EscapesFolder(name)) RefuseUnsafePath(name);
      continue;
    }
    if (IsPrepared(grid, row) || !GroupSelected(form, Trim(grid.Cell(kGroupCol, row)))) continue;
    const std::string destination = Trim(grid.Cell(kDestinationCol, row));
    if (!destination.starts_with(inside) || EscapesFolder(std::string_view(destination).substr(inside.size())))
      RefuseUnsafePath(destination);
  }
}

void AdvanceProgress(IProgressBar& bar) { bar.SetPosition(bar.Position() + 1); }

// --- Stopping on the user's request ----------------------------------------------------
// Asked before each unit of work (an entry, a settings line): true, with the log line,
// when the user wants the run to stop. Every unit before it is whole.
bool StopsHere(IWizardState& form) {
  if (!form.StopRequested()) return false;
  form.Memo3().Add(kLogStopped);
  return true;
}
// ---------------------------------------------------------------------------------------

// False when the run was asked to stop before every entry was done.
bool Unpack(IWizardState& form, TArchiveReader& reader, const std::string& installDir) {
  TMemoryStream extracted;
  const TStringGrid& grid = form.SGrid1();
  for (int32_t i = 0; i < reader.Count(); ++i) {
    if (StopsHere(form)) return false;
    const std::string name = reader.Entries(i).Name;
    const int32_t row = FindFileRow(grid, name);
    std::string destination;
    if (row < 1) {
      destination = JoinPath(installDir, ToNativeSeparators(name));
    } else if (GroupSelected(form, Trim(grid.Cell(kGroupCol, row)))) {
      destination = Trim(grid.Cell(kDestinationCol, row));
    }
    if (!destination.empty()) {
      reader.ExtractToStream(i, &extracted);
      WriteInstalledFile(destination, extracted.View());
      form.Memo3().Add(destination + kLogWritten);
    }
    AdvanceProgress(form.pbar());
  }
  return true;
}

struct TStartMenuState {
  int32_t Count = 0;
  std::string FirstFolder;
};

void DesktopLine(IWizardState& form, IDesktop& desktop, const std::string& line) {
  const std::string value = ValueAfterEquals(line);
  const std::string file = TextBeforeDash(value);
  const std::string shortcut = TextAfterDash(value);
  const int32_t row = FindFileRow(form.SGrid1(), file);
  if (row < 1) return;
  const std::string target = Trim(form.SGrid1().Cell(kDestinationCol, row));
  if (!GroupSelected(form, Trim(form.SGrid1().Cell(kGroupCol, row)))) return;
  const bool ok = desktop.CreateShortcut(target, shortcut, "");
  form.Memo3().Add(kLogShortcut + shortcut + (ok ? kLogSucceeded : kLogFailed));
}

void StartMenuLine(IWizardState& form, IDesktop& desktop, const std::string& line, TStartMenuState& startMenu) {
  const std::string value = ValueAfterEquals(line);
  const std::string file = TextBeforeDash(value);
  const std::string rest = TextAfterDash(value);
  const std::string shortcut = TextBeforeDash(rest);
  const std::string folder = TextAfterDash(rest);
  if (startMenu.FirstFolder.empty()) startMenu.FirstFolder = folder;
  const int32_t row = FindFileRow(form.SGrid1(), file);
  if (row < 1) return;
  const std::string target = Trim(form.SGrid1().Cell(kDestinationCol, row));
  if (GroupSelected(form, Trim(form.SGrid1().Cell(kGroupCol, row)))) {
    const bool ok = desktop.CreateShortcut(target, shortcut, folder);
    form.Memo3().Add(kLogShortcut + folder + (ok ? kLogSucceeded : kLogFailed));
  }
  ++startMenu.Count;
}

void AutostartLine(IWizardState& form, IDesktop& desktop, const std::string& line) {
  const std::string file = ValueAfterEquals(line);
  const int32_t row = FindFileRow(form.SGrid1(), file);
  if (row < 1) return;
  const std::string program = Trim(form.SGrid1().Cell(kDestinationCol, row));
  if (!GroupSelected(form, Trim(form.SGrid1().Cell(kGroupCol, row)))) return;
  const size_t dot = file.find('.');
  const std::string valueName = dot == std::string::npos ? std::string() : file.substr(0, dot);
  const bool registered = desktop.RegisterAutostart(valueName, program);
  form.Memo3().Add(kLogAutostart + program + (registered ? kLogSucceeded : kLogFailed));
  const bool started = desktop.StartProgram(form.WindowHandle(), program);
  form.Memo3().Add(program + (started ? kLogStarted : kLogStartFailed));
}

// Modal box: the text, caption "提示", information icon, OK.
void ShowInfoMessage(IWizardState& form, const std::string& text) { form.ShowMessage(text); }

// Steps 3 to 8, from the install page on.
void InstallOnInstallPage(IWizardState& form, IDesktop& desktop, const std::string& installDir) {
  // Step 3: the log starts and the install page shows.
  form.Memo3().Clear();
  form.Memo3().Add(kLogInstallDir + installDir);
  form.SetPageIndex(kInstallPage);
  form.ProcessMessages();

  // Step 4: destinations.
  TStringGrid& grid = form.SGrid1();
  CheckFileRows(grid);
  if (!PrepareDestinations(grid, installDir)) {
    form.Memo3().Add(kCannotCreateDir);
    ShowInfoMessage(form, kCannotCreateDir);
    return;
  }

  // Step 5: the written copies, and the archive opened anew.
  WriteFileBytes(JoinPath(installDir, kSettingsCopy), JoinTextLines(form.Memo4().Text()));
  SaveGridToFile(grid, JoinPath(installDir, kFileTableCopy));
  // Mapped, not copied: a package of gigabytes costs address space, not memory.
  TMappedFileStream archive(JoinPath(CurrentDirectory(), kArchiveName));
  TArchiveReader reader(&archive);
  CheckEntries(form, reader, installDir);
  const int32_t settingsCount = form.Memo4().Count();
  form.pbar().SetMax(reader.Count() + settingsCount);
  form.pbar().SetPosition(0);

  // Step 6: unpacking.
  if (!Unpack(form, reader, installDir)) return;

  // Step 7: the settings lines.
  TStartMenuState startMenu;
  for (int32_t i = 0; i < settingsCount; ++i) {
    if (StopsHere(form)) return;
    const std::string line = Trim(form.Memo4().Line(i));
    if (HasKey(line, kKeyDesktopShortcut)) {
      DesktopLine(form, desktop, line);
    } else if (HasKey(line, kKeyStartMenu)) {
      StartMenuLine(form, desktop, line, startMenu);
    } else if (HasKey(line, kKeyAutostart)) {
      AutostartLine(form, desktop, line);
    }
    AdvanceProgress(form.pbar());
  }

  // Step 8: the uninstall shortcut and the end.
  if (startMenu.Count > 0 &&
      desktop.CreateShortcut(JoinPath(installDir, kUninstallProgram), kUninstallShortcut, startMenu.FirstFolder))
    form.Memo3().Add(kLogUninstallShortcut);
  form.Label8().SetCaption(kFinishedCaption);
  form.ProcessMessages();
}

}  // namespace

void RunInstall(IWizardState& form, IDesktop& desktop) {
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

  // --- A failed run says so on the install page ----------------------------------------
  // The error still reaches the user's error report; the log and the subtitle tell
  // that the installation is incomplete, so the page never reads as a success.
  try {
    InstallOnInstallPage(form, desktop, installDir);
  } catch (const std::exception& error) {
    form.Memo3().Add(kLogInstallFailed + std::string(error.what()));
    form.Label8().SetCaption(kUnfinishedCaption);
    throw;
  }
  // ---------------------------------------------------------------------------------------
}

}  // namespace zar
