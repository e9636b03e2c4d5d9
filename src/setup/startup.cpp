#include "setup/startup.h"

#include "formats/archive_extractor.h"
#include "formats/archive_reader.h"
#include "formats/bounded_stream.h"
#include "formats/carried_package.h"
#include "formats/file_read_stream.h"
#include "formats/grid_text.h"
#include "formats/memory_stream.h"
#include "formats/path_components.h"
#include "formats/settings.h"
#include "formats/portable_name.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/own_program.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"
#include "platform/system_folders.h"
#include "setup/file_table.h"
#include "setup/install_base.h"
#include "setup/run_messages.h"
#include "setup/setup_text.h"

namespace zar {

namespace {

// Far beyond any real package, and low enough that a hostile one cannot make start-up
// spend gigabytes: inflating stops at the first byte past the limit.
constexpr int64_t kMiB = int64_t{1} << 20;
constexpr int64_t kTextEntryLimit = 4 * kMiB;
constexpr int64_t kFileTableLimit = 64 * kMiB;
constexpr char kTitleSuffix[] = "安装程序";

}  // namespace

// The install run removes every blank from the directory, so the value is judged as the
// run will read it too: ". ." is ".." there.
bool ProposalEscapes(const std::string& value) {
  std::string compact = value;
  std::erase(compact, ' ');
  return EscapesFolder(value) || EscapesFolder(compact);
}

namespace {

// Set once by the program's main, before any thread that asks starts.
std::string& ChosenPackagePath() {
  static std::string path;
  return path;
}

}  // namespace

void SetDefaultPackagePath(std::string path) { ChosenPackagePath() = std::move(path); }

std::string DefaultPackagePath() {
  if (!ChosenPackagePath().empty()) return ChosenPackagePath();
  const std::string here = JoinPath(CurrentDirectory(), kArchiveName);
  if (PathExists(here)) return here;
  // Who started the program chose where its file lies; the current folder still wins.
  const std::string program = OwnProgramPath();
  if (program.empty()) return here;
  // The package the program carries comes before one that merely lies beside it: a
  // one-file installer is downloaded into folders full of other things, and its
  // signature vouches for what it carries, not for its neighbours.
  if (CarriesPackage(program)) return program;
  const std::string beside = JoinPath(ParentFolder(program), kArchiveName);
  return PathExists(beside) ? beside : here;
}

void RunStartup(IWizardState& form) { RunStartup(form, DefaultPackagePath()); }

void RunStartup(IWizardState& form, const std::string& package) {
  if (!FileExists(package)) {
    form.ShowMessage(kMissingArchiveMessage);
    form.Terminate();
    return;
  }
  UnpackSetupData(form, package);
  ShowInstallTypes(form);

  IMemo& settings = form.Memo4();
  const int32_t count = settings.Count();
  for (int32_t i = 0; i < count; ++i) {
    const std::string line = settings.Line(i);
    if (HasKey(line, kKeyProjectName)) form.SetCaption(ValueAfterEquals(line) + kTitleSuffix);
  }
  // Always a full path: a package without a usable folder still gets one below the base
  // folder, never the layout's placeholder, which the run would take as a relative folder.
  form.SetEdit1Text(InstallDirPrefix() + ProposedInstallSubdir(settings));
  form.SetPageIndex(kLicencePage);
}

namespace {

// The value of the last line that carries key ("" when none does).
std::string LastValue(const IMemo& settings, std::string_view key) {
  std::string value;
  for (int32_t i = 0; i < settings.Count(); ++i) {
    const std::string line = settings.Line(i);
    if (HasKey(line, key)) value = ValueAfterEquals(line);
  }
  return value;
}

}  // namespace

std::optional<std::string> UnsafeInstallDirValue(const IMemo& settings) {
  std::string value = LastValue(settings, kKeyInstallDir);
  if (!ProposalEscapes(value)) return std::nullopt;
  return value;
}

std::string ProposedInstallSubdir(const IMemo& settings) {
  // The base folder is shared by every program proposed below it: never one install's
  // directory, which its uninstall would empty and its shortcuts would claim.
  const std::string value = LastValue(settings, kKeyInstallDir);
  if (!LeadsNowhere(value) && !ProposalEscapes(value)) return value;
  const std::string project = LastValue(settings, kKeyProjectName);
  return IsPortableName(project) ? project : std::string(kDefaultInstallSubdir);
}

std::string GetSetupTempDir() { return UserTempDirectory(); }

bool IsSetupDataName(std::string_view name) {
  return name == kNotesEntry || name == kSettingsEntry || name == kFileTableEntry;
}

void ExtractSetupEntry(TArchiveReader& reader, int32_t index, TMemoryStream& out) {
  const std::string name = reader.Entries(index).Name;
  const int64_t limit = name == kFileTableEntry ? kFileTableLimit : kTextEntryLimit;
  TBoundedStream bounded(out, limit);
  try {
    reader.ExtractToStream(index, &bounded);
  } catch (const ECapacityError&) {
    throw Exception("安装包中的安装数据过大：\"" + name + "\"（超过" + std::to_string(limit / kMiB) + " MiB）");
  } catch (const EArchiveError& error) {
    throw EEntryError(name, error.what());
  } catch (const EReadError& error) {
    throw EEntryError(name, error.what());
  }
}

std::string StartupFailureText(const std::exception& error, const std::string& package) {
  if (dynamic_cast<const EEntryError*>(&error) != nullptr || dynamic_cast<const EInOutError*>(&error) != nullptr)
    return RunFailureText(error);
  // The reader refused the package before any entry: its header, its table of contents,
  // or a package cut short.
  if (dynamic_cast<const EArchiveError*>(&error) != nullptr || dynamic_cast<const EReadError*>(&error) != nullptr)
    return "安装包\"" + package + "\"已损坏：" + error.what();
  if (dynamic_cast<const EGridError*>(&error) != nullptr)
    return "安装包中的文件\"" + std::string(kFileTableEntry) + "\"格式不正确：表头给出的行数或列数超出范围";
  return error.what();
}

void UnpackSetupData(IWizardState& form) { UnpackSetupData(form, DefaultPackagePath()); }

void UnpackSetupData(IWizardState& form, const std::string& package) {
  const std::string temp = GetSetupTempDir();
  const TReadOnlyFile file = OpenPackageFile(package);
  TFileReadStream archive(file);
  TMemoryStream extracted;
  TArchiveReader reader(&archive, TEntryPaths::Dropped);

  for (int32_t i = 0; i < reader.Count(); ++i) {
    const std::string& name = reader.Entry(i).Name;
    if (!IsSetupDataName(name)) continue;
    ExtractSetupEntry(reader, i, extracted);
    const std::string path = temp + name;
    WriteFileAtomic(path, extracted.View());
    // The controls are filled from the bytes just written, not from the file, which
    // someone else could have replaced in between.
    if (name == kNotesEntry) {
      form.Memo2().AssignText(SetupDataText(extracted.View()));
    } else if (name == kSettingsEntry) {
      form.Memo4().AssignText(SetupDataText(extracted.View()));
    } else {
      TStringGrid& grid = form.SGrid1();
      LoadGridFromBytes(grid, FileTableText(extracted.View()), path);
      grid.SetColCount(grid.ColCount() + kAddedColumns);
    }
  }
}

void ShowInstallTypes(IWizardState& form) {
  const TStringGrid& grid = form.SGrid1();
  const int32_t first = grid.FixedRows();
  const int32_t last = grid.RowCount() - 1;
  for (int32_t row = first; row <= last; ++row) {
    const std::string group = Trim(grid.Cell(kGroupCol, row));
    if (group == kClientGroup && !form.rbtn2().Visible()) form.rbtn2().SetVisible(true);
    if (group == kServerGroup && !form.rbtn3().Visible()) form.rbtn3().SetVisible(true);
  }
  if (!form.rbtn2().Visible() && !form.rbtn3().Visible()) {
    form.rbtn1().SetChecked(true);
    form.rbtn1().SetVisible(true);
  } else {
    form.Label6().SetLeft(form.rbtn1().Left());
    form.rbtn1().SetVisible(false);
  }
}

}  // namespace zar
