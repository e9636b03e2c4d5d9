#include "package/install_plan.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "formats/file_lookup.h"
#include "formats/path_components.h"
#include "formats/settings.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "package/package_layout.h"
#include "package/install_dir_guard.h"
#include "package/planned_paths.h"

namespace zar {

namespace {

constexpr char kUninstallShortcut[] = "卸载此程序";

// The part after the last "\\", "/" or ":"; the whole text without one.
std::string_view FileNamePart(std::string_view packageFile) {
  const size_t at = packageFile.find_last_of("\\/:");
  return at == std::string_view::npos ? packageFile : packageFile.substr(at + 1);
}

// The index in the table's rows of a row found in it.
size_t RowIndex(const TFileTable& table, const TFileRow& row) { return static_cast<size_t>(&row - table.Rows().data()); }

uint64_t NameHash(std::string_view foldedName) { return std::hash<std::string_view>{}(foldedName); }

TGroup GroupOf(std::string_view group) {
  if (group == kCommonGroup) return TGroup::Common;
  if (group == kClientGroup) return TGroup::Client;
  if (group == kServerGroup) return TGroup::Server;
  return TGroup::Other;
}

// Every folder level of a relative path, the shortest first: "a\b" gives "a", "a/b".
std::vector<std::string> FolderLevels(const std::string& relative) {
  std::vector<std::string> levels;
  std::string path;
  for (const std::string_view part : PathComponents(relative)) {
    if (part.empty()) continue;
    path = path.empty() ? std::string(part) : JoinPath(path, part);
    levels.push_back(path);
  }
  return levels;
}

// Adds each level of relative to folders once, parents before children.
void AddFolder(const std::string& relative, std::vector<std::string>& folders, std::unordered_set<std::string>& seen) {
  for (std::string& level : FolderLevels(relative)) {
    if (seen.insert(level).second) folders.push_back(std::move(level));
  }
}

class TPlanner {
 public:
  TPlanner(const TFileTable& table, TChosenGroups groups) : table_(table), groups_(groups) {}

  // The row of name when the table names it and the boxes select its group. A row that
  // the run does not fill is refused when it carries a destination: that came from the
  // package unchecked (an empty one leads nowhere).
  const TFileRow* Selected(std::string_view name) const { return Selected(table_.Find(name)); }
  // The same for a row already found (nullptr: none).
  const TFileRow* Selected(const TFileRow* row) const {
    if (row == nullptr || !groups_.Selects(row->Group)) return nullptr;
    if (!row->IsFileRow) {
      const std::string_view loaded = table_.LoadedDestination(*row);
      if (!loaded.empty()) RefuseUnsafePath(std::string(loaded));
    }
    return row;
  }

 private:
  const TFileTable& table_;
  TChosenGroups groups_;
};

}  // namespace

TFileTable::TFileTable(const TStringGrid& grid) : colCount_(grid.ColCount()) {
  // Only rows that hold a cell: a header may claim any number of rows. The cells come row
  // by row, so each row is read in one visit rather than looked up cell by cell.
  size_t count = 0;
  int32_t counted = -1;
  grid.ForEachCell([&](int32_t col, int32_t r, std::string_view) {
    if (col < kGroupCol || col > kDestinationCol || r == counted) return;
    ++count;
    counted = r;
  });
  rows_.reserve(count);
  std::string_view packageFile;  // column 2 of the row at hand
  std::string_view loadedName;   // column 4 as loaded
  std::string_view destination;  // column 5 as loaded
  const auto finish = [&] {
    TFileRow& row = rows_.back();
    row.IsFileRow = row.Row >= grid.FixedRows() && !packageFile.empty();
    row.FileName = row.IsFileRow ? FileNamePart(packageFile) : TrimmedView(loadedName);
    if (!row.IsFileRow && !destination.empty()) loadedDestinations_.emplace(row.Row, destination);
    packageFile = loadedName = destination = {};
  };
  grid.ForEachCell([&](int32_t col, int32_t r, std::string_view text) {
    if (col < kGroupCol || col > kDestinationCol) return;
    if (rows_.empty() || rows_.back().Row != r) {
      if (!rows_.empty()) finish();
      rows_.emplace_back().Row = r;
    }
    TFileRow& row = rows_.back();
    switch (col) {
      case kGroupCol: row.Group = GroupOf(TrimmedView(text)); break;
      case kPackageFileCol: packageFile = TrimmedView(text); break;
      case kSubdirCol: row.Subdir = TrimmedView(text); break;
      case kFileNameCol: loadedName = text; break;
      default: destination = TrimmedView(text); break;
    }
  });
  if (!rows_.empty()) finish();
  if (colCount_ > kFileNameCol) {
    index_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (!rows_[i].FileName.empty()) index_.emplace_back(NameHash(FoldCase(rows_[i].FileName)), static_cast<uint32_t>(i));
    }
    std::sort(index_.begin(), index_.end());
  }
  // The first row with an empty column 4: row 0 unless it holds a name.
  int32_t expected = 0;
  for (const TFileRow& row : rows_) {
    if (row.Row != expected || row.FileName.empty()) break;
    ++expected;
  }
  if (expected >= 1 && colCount_ > kFileNameCol) {
    blank_.emplace();
    blank_->Row = expected;
  }
}

const TFileRow* TFileTable::Find(std::string_view name) const {
  if (name.empty()) {
    if (!blank_) return nullptr;
    for (const TFileRow& row : rows_) {
      if (row.Row == blank_->Row) return &row;
    }
    return &*blank_;
  }
  const std::string folded = FoldCase(name);
  const uint64_t hash = NameHash(folded);
  for (auto at = std::lower_bound(index_.begin(), index_.end(), std::pair<uint64_t, uint32_t>(hash, 0));
       at != index_.end() && at->first == hash; ++at) {
    const TFileRow& row = rows_[at->second];
    if (FoldCase(row.FileName) != folded) continue;
    return row.Row < 1 ? nullptr : &row;
  }
  return nullptr;
}

std::string_view TFileTable::LoadedDestination(const TFileRow& row) const {
  if (row.IsFileRow) return {};
  const auto found = loadedDestinations_.find(row.Row);
  return found == loadedDestinations_.end() ? std::string_view() : found->second;
}

std::vector<TSettingsAction> ParseSettingsLines(const std::vector<std::string>& lines) {
  std::vector<TSettingsAction> actions;
  actions.reserve(lines.size());
  for (const std::string& text : lines) {
    const std::string line = Trim(text);
    TSettingsAction action;
    if (HasKey(line, kKeyDesktopShortcut)) {
      const std::string value = ValueAfterEquals(line);
      action = {TSettingsKind::DesktopShortcut, TextBeforeDash(value), TextAfterDash(value), ""};
    } else if (HasKey(line, kKeyStartMenu)) {
      const std::string value = ValueAfterEquals(line);
      const std::string rest = TextAfterDash(value);
      action = {TSettingsKind::StartMenuShortcut, TextBeforeDash(value), TextBeforeDash(rest), TextAfterDash(rest)};
    } else if (HasKey(line, kKeyAutostart)) {
      action = {TSettingsKind::Autostart, ValueAfterEquals(line), "", ""};
    }
    actions.push_back(std::move(action));
  }
  return actions;
}

bool TChosenGroups::Selects(TGroup group) const {
  return group == TGroup::Common || (Client && group == TGroup::Client) || (Server && group == TGroup::Server);
}

TInstallPlan PlanInstall(const std::vector<std::string_view>& entryNames, const TFileTable& table,
                         const std::vector<TSettingsAction>& settings, TChosenGroups groups,
                         const std::string& installDir) {
  TInstallPlan plan;
  plan.InstallDir = installDir;

  // Every file row: its folder is made (whatever its group), its columns 4 and 5 filled.
  // Many rows share a subfolder: each distinct one is checked, listed and joined once, and
  // a row keeps only its number.
  std::unordered_set<std::string> seen;
  std::unordered_map<std::string_view, uint32_t> subdirs;
  std::vector<uint32_t> rowFolders(table.Rows().size());
  for (size_t i = 0; i < table.Rows().size(); ++i) {
    const TFileRow& row = table.Rows()[i];
    if (!row.IsFileRow) continue;
    // A table loaded with fewer than 4 columns has no columns 4 and 5 to fill.
    if (table.ColCount() <= kDestinationCol) throw Exception("文件列表filelist.tcb少于4列");
    auto [found, added] = subdirs.try_emplace(row.Subdir, static_cast<uint32_t>(plan.FileFolders.size()));
    if (added) {
      if (EscapesFolder(row.Subdir)) RefuseUnsafePath(std::string(row.Subdir));
      const std::string subdir = ToNativeSeparators(std::string(row.Subdir));
      // Before its levels are listed: a path too long to write would cost memory for each.
      RefuseLongPath(JoinPath(installDir, subdir));
      AddFolder(subdir, plan.Folders, seen);
      plan.FileFolders.push_back(WithoutTrailingDelim(subdir.empty() ? installDir : JoinPath(installDir, subdir)));
    }
    if (EscapesFolder(row.FileName)) RefuseUnsafePath(std::string(row.FileName));
    rowFolders[i] = found->second;
    plan.Filled.push_back({row.Row, found->second});
  }
  const TPlanner planner(table, groups);
  // Where a row's file goes: column 5 as the run fills it.
  const auto destination = [&](const TFileRow& row) -> std::string {
    if (!row.IsFileRow) return std::string(table.LoadedDestination(row));
    return JoinPath(plan.FileFolders[rowFolders[RowIndex(table, row)]], row.FileName);
  };

  // Every entry: where the table puts it, else straight below the install directory.
  std::unordered_set<std::string> entrySeen;
  plan.Entries.resize(entryNames.size());
  for (size_t i = 0; i < entryNames.size(); ++i) {
    const std::string_view name = entryNames[i];
    TPlannedEntry& entry = plan.Entries[i];
    const TFileRow* const listed = table.Find(name);
    if (listed == nullptr) {
      if (EscapesFolder(name)) RefuseUnsafePath(std::string(name));
      AddFolder(ParentFolder(ToNativeSeparators(std::string(name))), plan.EntryFolders, entrySeen);
      entry.Folder = TPlannedEntry::kUnlisted;
    } else if (const TFileRow* row = planner.Selected(listed); row != nullptr && row->IsFileRow) {
      // A row the run does not fill leads nowhere: Selected refuses one with a destination.
      entry = {rowFolders[RowIndex(table, *row)], row->Row};
    }
  }

  // Every settings line, with the Start-menu count and first folder for the uninstall link.
  int32_t startMenuCount = 0;
  std::string firstFolder;
  plan.Lines.reserve(settings.size());
  for (const TSettingsAction& action : settings) {
    TDesktopStep step;
    switch (action.Kind) {
      case TSettingsKind::None:
        break;
      case TSettingsKind::DesktopShortcut:
        if (const TFileRow* row = planner.Selected(action.File))
          step = {action.Kind, destination(*row), action.Name, ""};
        break;
      case TSettingsKind::StartMenuShortcut:
        if (firstFolder.empty()) firstFolder = action.Folder;
        if (!table.Find(action.File)) break;
        if (const TFileRow* row = planner.Selected(action.File))
          step = {action.Kind, destination(*row), action.Name, action.Folder};
        ++startMenuCount;
        break;
      case TSettingsKind::Autostart:
        if (const TFileRow* row = planner.Selected(action.File)) {
          const size_t dot = action.File.find('.');
          step = {action.Kind, destination(*row), dot == std::string::npos ? "" : action.File.substr(0, dot), ""};
        }
        break;
    }
    plan.Lines.push_back(std::move(step));
  }
  if (startMenuCount > 0) plan.Uninstall = TShortcutStep{JoinPath(installDir, kUninstallProgram), kUninstallShortcut, firstFolder};
  return plan;
}

std::string PlannedDestination(const TInstallPlan& plan, size_t k, std::string_view entryName,
                               const TStringGrid& grid) {
  const TPlannedEntry& entry = plan.Entries[k];
  if (entry.Folder == TPlannedEntry::kPassedOver) return {};
  if (entry.Folder == TPlannedEntry::kUnlisted) return JoinPath(plan.InstallDir, ToNativeSeparators(std::string(entryName)));
  const std::string packageFile = grid.Cell(kPackageFileCol, entry.Row);
  return JoinPath(plan.FileFolders[entry.Folder], FileNamePart(TrimmedView(packageFile)));
}

void FillFileColumns(TStringGrid& grid, const TInstallPlan& plan) {
  // Read again from the grid, not kept from the table: each cell set may move the texts
  // that the table's views point at.
  for (const TFilledRow& filled : plan.Filled) {
    const std::string packageFile = grid.Cell(kPackageFileCol, filled.Row);
    const std::string_view name = FileNamePart(TrimmedView(packageFile));
    grid.SetCell(kFileNameCol, filled.Row, std::string(name));
    grid.SetCell(kDestinationCol, filled.Row, JoinPath(plan.FileFolders[filled.Folder], name));
  }
}

}  // namespace zar
