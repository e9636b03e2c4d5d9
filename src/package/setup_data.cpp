#include "package/setup_data.h"

#include "formats/archive_extractor.h"
#include "formats/bounded_stream.h"
#include "formats/carried_package.h"
#include "formats/file_read_stream.h"
#include "formats/grid_text.h"
#include "formats/path_components.h"
#include "formats/portable_name.h"
#include "formats/settings.h"
#include "package/run_messages.h"
#include "package/package_layout.h"
#include "package/setup_text.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/own_program.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"
#include "platform/system_folders.h"

namespace zar {

namespace {

// Far beyond any real package, and low enough that a hostile one cannot make start-up
// spend gigabytes: inflating stops at the first byte past the limit.
constexpr int64_t kMiB = int64_t{1} << 20;
constexpr int64_t kTextEntryLimit = 4 * kMiB;
constexpr int64_t kFileTableLimit = 64 * kMiB;

}  // namespace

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

// The install run removes every blank from the directory, so the value is judged as the
// run will read it too: ". ." is ".." there.
bool ProposalEscapes(const std::string& value) {
  std::string compact = value;
  std::erase(compact, ' ');
  return EscapesFolder(value) || EscapesFolder(compact);
}

TSettingsLines LinesOf(const std::vector<std::string>& lines) {
  return [&lines](const std::function<void(std::string_view line)>& visit) {
    for (const std::string& line : lines) visit(line);
  };
}

std::string LastSettingsValue(const TSettingsLines& settings, std::string_view key) {
  std::string value;
  settings([&](std::string_view line) {
    if (HasKey(line, key)) value = ValueAfterEquals(line);
  });
  return value;
}

std::optional<std::string> UnsafeInstallDirValue(const TSettingsLines& settings) {
  std::string value = LastSettingsValue(settings, kKeyInstallDir);
  if (!ProposalEscapes(value)) return std::nullopt;
  return value;
}

std::string ProposedInstallSubdir(const TSettingsLines& settings) {
  // The base folder is shared by every program proposed below it: never one install's
  // directory, which its uninstall would empty and its shortcuts would claim.
  const std::string value = LastSettingsValue(settings, kKeyInstallDir);
  if (!LeadsNowhere(value) && !ProposalEscapes(value)) return value;
  const std::string project = LastSettingsValue(settings, kKeyProjectName);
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

void UnpackSetupData(const std::string& package, const TSetupDataVisitor& visit) {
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
    if (name == kNotesEntry) {
      if (visit.Notes) visit.Notes(SetupDataText(extracted.View()));
    } else if (name == kSettingsEntry) {
      if (visit.Settings) visit.Settings(SetupDataText(extracted.View()));
    } else if (visit.FileTable) {
      visit.FileTable(FileTableText(extracted.View()), path);
    }
  }
}

void LoadFileTable(TStringGrid& grid, std::string_view text, const std::string& path) {
  LoadGridFromBytes(grid, text, path);
  grid.SetColCount(grid.ColCount() + kAddedColumns);
}

TInstallTypes OfferedTypes(const TStringGrid& table) {
  TInstallTypes offered;
  for (int32_t row = table.FixedRows(); row < table.RowCount(); ++row) {
    const std::string group = Trim(table.Cell(kGroupCol, row));
    if (group == kClientGroup) offered.Chosen[1] = true;
    if (group == kServerGroup) offered.Chosen[2] = true;
  }
  offered.Chosen[0] = !offered.Client() && !offered.Server();
  return offered;
}

}  // namespace zar
