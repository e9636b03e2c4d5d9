#include "package/package_check.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>

#include "formats/carried_package.h"
#include "formats/file_lookup.h"
#include "formats/file_read_stream.h"
#include "formats/grid_text.h"
#include "formats/memory_stream.h"
#include "formats/portable_name.h"
#include "formats/path_components.h"
#include "formats/settings.h"
#include "formats/string_grid.h"
#include "formats/text_lines.h"
#include "formats/utf8.h"
#include "platform/errors.h"
#include "platform/read_only_file.h"
#include "package/package_layout.h"
#include "package/install_base.h"
#include "package/install_plan.h"
#include "package/plan_check.h"
#include "package/setup_text.h"
#include "package/setup_data.h"

namespace zar {

namespace {

// The names of the settings keys without their "=".
constexpr std::string_view kKeyStems[] = {"安装目录", "项目名称", "桌面快捷", "开始菜单", "自启动"};
constexpr char kCtrlZ = 26;

// Appended piece by piece: GCC 12 warns, wrongly, about the inserting form at -O2.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  return quoted.append(1, '"').append(text).append(1, '"');
}

// The part after the last "\", "/" or ":", as the run names a row's file.
std::string FileNamePart(const std::string& packageFile) {
  const size_t at = packageFile.find_last_of("\\/:");
  return at == std::string::npos ? packageFile : packageFile.substr(at + 1);
}

// The first component of path ("\" or "/" separated) that Windows cannot hold; empty and
// "." components lead nowhere and are passed over.
std::optional<std::string> UnportableComponent(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != "." && !IsPortableName(part)) return std::string(part);
    start = end + 1;
  }
  return std::nullopt;
}

// A value's parts split at "-": none may be empty or begin with a further dash ("——"
// between two parts leaves one behind).
bool PartsAreSound(std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts)
    if (part.empty() || part.front() == '-') return false;
  return true;
}

class TChecker {
 public:
  explicit TChecker(const TPackageContents& package) : package_(package) {
    for (const std::string& name : package.EntryNames)
      if (!IsSetupDataName(name)) ++entries_[FoldCase(name)];
  }

  std::vector<TPackageFinding> Run() {
    CheckEncodings();
    if (package_.FileTable) CheckFileTable(FileTableText(*package_.FileTable));
    CheckEntries();
    if (package_.Settings) CheckSettings(ParseTextLines(SetupDataText(*package_.Settings)).Lines);
    CheckInstallPlans();
    return std::move(findings_);
  }

 private:
  void Add(EFindingLevel level, std::string where, std::string text) {
    findings_.push_back({level, std::move(where), std::move(text)});
  }
  bool PackageHolds(std::string_view name) const { return entries_.contains(FoldCase(name)); }

  void CheckEncodings() {
    const std::pair<const char*, const std::optional<std::string>*> texts[] = {
        {kNotesEntry, &package_.Notes}, {kSettingsEntry, &package_.Settings}, {kFileTableEntry, &package_.FileTable}};
    for (const auto& [name, bytes] : texts) {
      if (!*bytes) continue;
      std::string_view text = **bytes;
      if (name == std::string_view(kFileTableEntry) && text.starts_with(kUtf8Bom)) {
        Add(EFindingLevel::Warning, name, "begins with a byte-order mark (skipped); save the table without one");
        text.remove_prefix(kUtf8Bom.size());
      }
      CheckLineEncodings(name, text);
    }
  }

  void CheckLineEncodings(const std::string& name, std::string_view text) {
    if (IsValidUtf8(text)) return;
    int gbLines = 0, firstGbLine = 0, lineNo = 0;
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
      const std::string_view line = text.substr(at, end - at);
      at = end;
      ++lineNo;
      const ELineEncoding encoding = LineEncoding(line);
      if (encoding == ELineEncoding::Gb18030 && gbLines++ == 0) firstGbLine = lineNo;
      if (encoding == ELineEncoding::Neither) {
        Add(EFindingLevel::Warning, name + " line " + std::to_string(lineNo),
            "is neither UTF-8 nor GB18030: its bytes are kept as they stand");
      }
    }
    if (gbLines > 0) {
      Add(EFindingLevel::Warning, name + " line " + std::to_string(firstGbLine),
          "is not UTF-8: read as GB18030" +
              (gbLines > 1 ? " (with " + std::to_string(gbLines - 1) + (gbLines == 2 ? " more line)" : " more lines)")
                           : std::string()) +
              "; save the file as UTF-8");
    }
  }

  std::string RowPlace(int32_t row) const {
    std::string where = std::string(kFileTableEntry) + " row " + std::to_string(row);
    const auto line = cellLines_.find({kPackageFileCol, row});
    if (line != cellLines_.end()) where += " (line " + std::to_string(line->second) + ")";
    return where;
  }

  void CheckFileTable(std::string text) {
    text.resize(std::min(text.size(), text.find(kCtrlZ)));
    const std::vector<std::string> lines = ParseTextLines(text).Lines;
    const std::string headerPlace = std::string(kFileTableEntry) + " line 1";
    try {
      LoadGridFromBytes(grid_, text, kFileTableEntry);
    } catch (const Exception& e) {
      Add(EFindingLevel::Error, headerPlace, e.what());
      return;
    }
    if (lines.empty() || lines[0].empty() || grid_.ColCount() == 0 || grid_.RowCount() == 0) {
      Add(EFindingLevel::Warning, headerPlace, "gives the table no columns or no rows: every file lands in the install directory");
      haveTable_ = false;
      return;
    }
    haveTable_ = true;
    CheckCellLines(lines, headerPlace);
    CheckRows(headerPlace);
  }

  // Cells written outside the header's counts are dropped as the table loads.
  void CheckCellLines(const std::vector<std::string>& lines, const std::string& headerPlace) {
    const int32_t cols = grid_.ColCount();
    const int32_t rows = grid_.RowCount();
    int32_t lastRow = -1, lastCol = -1, firstLostRowLine = 0, firstLostColLine = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].starts_with("cw") || lines[i].starts_with("rw")) continue;
      std::string rest = lines[i];
      const int32_t c = IntOrZero(CutToken(rest, ","));
      const int32_t r = IntOrZero(CutToken(rest, ","));
      if (c < 0 || r < 0 || rest.empty()) continue;
      const int lineNo = static_cast<int>(i) + 1;
      lastRow = std::max(lastRow, r);
      lastCol = std::max(lastCol, c);
      if (r >= rows && firstLostRowLine == 0) firstLostRowLine = lineNo;
      if (c >= cols && firstLostColLine == 0) firstLostColLine = lineNo;
      if (r < rows && c < cols) cellLines_[{c, r}] = lineNo;
    }
    if (firstLostRowLine != 0) {
      Add(EFindingLevel::Warning, headerPlace,
          "the header gives " + std::to_string(rows) + " rows, but rows up to " + std::to_string(lastRow) +
              " are written: line " + std::to_string(firstLostRowLine) + " and every row from " +
              std::to_string(rows) + " on are dropped; the header should give " + std::to_string(lastRow + 1) + " rows");
    } else if (lastRow >= 0 && lastRow + 1 < rows) {
      Add(EFindingLevel::Warning, headerPlace,
          "the header gives " + std::to_string(rows) + " rows, but the last row written is " + std::to_string(lastRow) +
              "; the header should give " + std::to_string(lastRow + 1) + " rows");
    }
    if (firstLostColLine != 0) {
      Add(EFindingLevel::Warning, headerPlace,
          "the header gives " + std::to_string(cols) + " columns, but columns up to " + std::to_string(lastCol) +
              " are written: line " + std::to_string(firstLostColLine) + " and every column from " +
              std::to_string(cols) + " on are dropped; the header should give " + std::to_string(lastCol + 1) +
              " columns");
    }
  }

  void CheckRows(const std::string& headerPlace) {
    bool fileRows = false;
    for (int32_t row = grid_.FixedRows(); row < grid_.RowCount(); ++row) {
      const std::string file = Trim(grid_.Cell(kPackageFileCol, row));
      if (file.empty()) continue;
      fileRows = true;
      const std::string where = RowPlace(row);
      const std::string name = FileNamePart(file);
      const std::string subdir = Trim(grid_.Cell(kSubdirCol, row));
      if (EscapesFolder(subdir) || EscapesFolder(name)) {
        Add(EFindingLevel::Error, where, "Unsafe path in the package: " + Quoted(EscapesFolder(subdir) ? subdir : name));
        rowsByName_.try_emplace(FoldCase(name), row);  // named, if refused: no further word on its entry
        continue;
      }
      const std::string group = Trim(grid_.Cell(kGroupCol, row));
      if (group != kCommonGroup && group != kClientGroup && group != kServerGroup) {
        Add(EFindingLevel::Warning, where,
            "unknown group " + Quoted(group) + ": " + Quoted(name) + " is never installed (the groups are " +
                kCommonGroup + ", " + kClientGroup + " and " + kServerGroup + ")");
      }
      if (!PackageHolds(name))
        Add(EFindingLevel::Warning, where, "the package holds no file " + Quoted(name) + ": the row installs nothing");
      if (!IsPortableName(name)) Add(EFindingLevel::Warning, where, Quoted(name) + " is no name Windows can hold");
      if (const std::optional<std::string> part = UnportableComponent(subdir))
        Add(EFindingLevel::Warning, where, "folder " + Quoted(*part) + " is no name Windows can hold");
      const auto [first, added] = rowsByName_.try_emplace(FoldCase(name), row);
      if (!added) {
        Add(EFindingLevel::Warning, where,
            Quoted(name) + " is named by row " + std::to_string(first->second) +
                " too: only that row counts, this one is never used");
      }
    }
    if (fileRows && grid_.ColCount() <= kSubdirCol)
      Add(EFindingLevel::Error, headerPlace, "The file table has fewer than 4 columns");
  }

  void CheckEntries() {
    std::unordered_map<std::string, std::string> firstSpelling;  // folded name -> first entry name
    for (const std::string& name : package_.EntryNames) {
      if (IsSetupDataName(name)) continue;
      const std::string where = "entry " + Quoted(name);
      const std::string folded = FoldCase(name);
      const auto [first, added] = firstSpelling.try_emplace(folded, name);
      if (!added && first->second == name) {
        Add(EFindingLevel::Warning, where, "the package holds this name twice: the later entry overwrites the earlier");
      } else if (!added) {
        Add(EFindingLevel::Warning, where,
            "differs from " + Quoted(first->second) + " only in letter case: one file overwrites the other");
      }
      const bool named = haveTable_ && rowsByName_.contains(folded);
      if (named) continue;
      if (EscapesFolder(name)) {
        Add(EFindingLevel::Error, where, "Unsafe path in the package: " + Quoted(name));
        continue;
      }
      if (const std::optional<std::string> part = UnportableComponent(name))
        Add(EFindingLevel::Warning, where, Quoted(*part) + " is no name Windows can hold");
      if (added) {
        Add(EFindingLevel::Note, where,
            "no row of the file table names it: it is unpacked into the install directory itself");
      }
    }
  }

  // A shortcut or autostart target must be a row's file that the package holds.
  void CheckTarget(const std::string& where, const std::string& file, const std::string& what) {
    if (!haveTable_ || !rowsByName_.contains(FoldCase(file))) {
      Add(EFindingLevel::Warning, where, Quoted(file) + " is no file of the file table: " + what + " is made");
    } else if (!PackageHolds(file)) {
      Add(EFindingLevel::Warning, where, "the package holds no file " + Quoted(file) + ": " + what + " is made");
    }
  }

  void CheckKeySpelling(const std::string& where, const std::string& line) {
    for (const std::string_view stem : kKeyStems) {
      size_t at = line.find(stem);
      if (at == std::string::npos || HasKey(line, std::string(stem) + "=")) continue;
      size_t sign = at + stem.size();
      while (sign < line.size()) {
        if (line[sign] == ' ' || line[sign] == '\t') ++sign;
        else if (line.compare(sign, 3, "\xE3\x80\x80") == 0) sign += 3;  // the full-width blank
        else break;
      }
      size_t signSize = 0;
      if (line.compare(sign, 1, "=") == 0) signSize = 1;
      else if (line.compare(sign, 3, "＝") == 0) signSize = 3;
      if (signSize == 0) continue;
      Add(EFindingLevel::Warning, where,
          Quoted(line.substr(at, sign + signSize - at)) + " is not the key " + Quoted(std::string(stem) + "=") +
              ": write it with \"=\" right after the name; the line is ignored");
    }
  }

  void CheckSettings(const std::vector<std::string>& lines) {
    bool installDir = false;
    int startMenuLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string where = std::string(kSettingsEntry) + " line " + std::to_string(i + 1);
      const std::string line = Trim(lines[i]);
      CheckKeySpelling(where, line);
      const std::string value = ValueAfterEquals(line);
      if (HasKey(line, kKeyInstallDir)) {
        installDir = true;
        if (ProposalEscapes(value)) {
          Add(EFindingLevel::Warning, where,
              "the folder " + Quoted(value) +
                  " leads out of the base folder: it is never proposed, and zar install without --dir stops");
        }
      }
      if (HasKey(line, kKeyDesktopShortcut)) {
        const std::string file = TextBeforeDash(value), name = TextAfterDash(value);
        if (!PartsAreSound({file, name})) {
          Add(EFindingLevel::Warning, where, Quoted(value) + " does not split into FILE-NAME at one \"-\"");
          continue;
        }
        CheckTarget(where, file, "no shortcut");
        if (!IsPortableName(name)) Add(EFindingLevel::Warning, where, Quoted(name) + " is no name Windows can hold");
      } else if (HasKey(line, kKeyStartMenu)) {
        if (startMenuLine == 0) startMenuLine = static_cast<int>(i) + 1;
        const std::string file = TextBeforeDash(value), rest = TextAfterDash(value);
        const std::string name = TextBeforeDash(rest), folder = TextAfterDash(rest);
        if (!PartsAreSound({file, name, folder})) {
          Add(EFindingLevel::Warning, where, Quoted(value) + " does not split into FILE-NAME-FOLDER at single \"-\"");
          continue;
        }
        CheckTarget(where, file, "no Start-menu shortcut");
        if (!IsPortableName(name)) Add(EFindingLevel::Warning, where, Quoted(name) + " is no name Windows can hold");
        if (const std::optional<std::string> part = UnportableComponent(folder))
          Add(EFindingLevel::Warning, where, "folder " + Quoted(*part) + " is no name Windows can hold");
      } else if (HasKey(line, kKeyAutostart)) {
        if (value.empty()) {
          Add(EFindingLevel::Warning, where, "names no program to start");
          continue;
        }
        CheckTarget(where, value, "no autostart entry");
      }
    }
    if (!installDir) {
      Add(EFindingLevel::Warning, kSettingsEntry,
          "has no \"安装目录=\" line: the proposed folder is the base folder followed by the \"项目名称=\" value");
    }
    if (startMenuLine != 0 && !UninstallInPlace()) {
      Add(EFindingLevel::Warning, std::string(kSettingsEntry) + " line " + std::to_string(startMenuLine),
          "the package puts no \"uninstall.exe\" into the install directory: the uninstall shortcut \"卸载此程序\" "
          "is not made");
    }
  }

  // The install's own plan, for every choice of install types the package offers: what
  // it refuses, zar install and the window refuse too.
  void CheckInstallPlans() {
    // A package the checks above already fail is refused for that: the plan would say it again.
    for (const TPackageFinding& finding : findings_)
      if (finding.Level == EFindingLevel::Error) return;
    TStringGrid grid = grid_;
    if (package_.FileTable) grid.SetColCount(grid.ColCount() + kAddedColumns);
    std::vector<std::string_view> names(package_.EntryNames.begin(), package_.EntryNames.end());
    const std::vector<TSettingsAction> actions =
        ParseSettingsLines(package_.Settings ? ParseTextLines(SetupDataText(*package_.Settings)).Lines
                                             : std::vector<std::string>());
    bool client = false, server = false;
    for (int32_t row = grid.FixedRows(); row < grid.RowCount(); ++row) {
      const std::string group = Trim(grid.Cell(kGroupCol, row));
      client = client || group == kClientGroup;
      server = server || group == kServerGroup;
    }
    // Without a client or server group only the single machine is offered; with them,
    // at least one of them is ticked.
    std::vector<std::pair<TChosenGroups, const char*>> choices;
    if (!client && !server) choices.push_back({{false, false}, "--type single"});
    if (client) choices.push_back({{true, false}, "--type client"});
    if (server) choices.push_back({{false, true}, "--type server"});
    if (client && server) choices.push_back({{true, true}, "--type client --type server"});
    const std::string installDir = InstallDirPrefix() + kDefaultInstallSubdir;
    std::vector<std::string> refusals;
    for (const auto& [groups, label] : choices) {
      std::string refusal;
      try {
        const TFileTable table(grid);
        CheckPlan(PlanInstall(names, table, actions, groups, installDir), names, grid, actions);
        continue;
      } catch (const std::exception& error) {
        refusal = error.what();
      }
      // The same refusal for every choice is told once.
      if (std::find(refusals.begin(), refusals.end(), refusal) != refusals.end()) continue;
      refusals.push_back(refusal);
      Add(EFindingLevel::Error, std::string("zar install ") + label,
          "zar install and the window refuse the package before the first write: " + refusal);
    }
  }

  // The uninstall shortcut leads to uninstall.exe in the install directory itself.
  bool UninstallInPlace() const {
    if (!PackageHolds(kUninstallProgram)) return false;
    const auto row = rowsByName_.find(FoldCase(kUninstallProgram));
    if (!haveTable_ || row == rowsByName_.end()) return true;  // unpacked flat
    return Trim(grid_.Cell(kSubdirCol, row->second)).empty() && Trim(grid_.Cell(kGroupCol, row->second)) == kCommonGroup;
  }

  const TPackageContents& package_;
  std::vector<TPackageFinding> findings_;
  std::unordered_map<std::string, int> entries_;  // case-folded entry name -> count
  TStringGrid grid_;
  bool haveTable_ = false;
  std::unordered_map<std::string, int32_t> rowsByName_;  // case-folded file name -> first row
  std::map<std::pair<int32_t, int32_t>, int> cellLines_;  // (column, row) -> line that wrote it
};

}  // namespace

TPackageContents ReadPackageContents(const std::string& path) {
  const TReadOnlyFile file = OpenPackageFile(path);
  TFileReadStream in(file);
  TArchiveReader reader(&in);
  TPackageContents contents;
  TMemoryStream extracted;
  for (int32_t i = 0; i < reader.Count(); ++i) {
    const std::string name = reader.Entries(i).Name;
    contents.EntryNames.push_back(name);
    if (!IsSetupDataName(name)) continue;
    ExtractSetupEntry(reader, i, extracted);
    std::optional<std::string>& slot = name == kNotesEntry      ? contents.Notes
                                       : name == kSettingsEntry ? contents.Settings
                                                                : contents.FileTable;
    slot = std::string(extracted.View());
  }
  return contents;
}

std::vector<TPackageFinding> CheckPackage(const TPackageContents& package) { return TChecker(package).Run(); }

const char* FindingLevelName(EFindingLevel level) {
  switch (level) {
    case EFindingLevel::Note: return "note";
    case EFindingLevel::Warning: return "warning";
    case EFindingLevel::Error: return "error";
  }
  return "";
}

}  // namespace zar
