#include "setup/install_plan.h"

#include <algorithm>
#include <unordered_set>

#include "formats/file_lookup.h"
#include "formats/path_components.h"
#include "formats/settings.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "setup/file_table.h"
#include "setup/install_dir_guard.h"
#include "setup/planned_paths.h"

namespace zar {

namespace {

constexpr char kUninstallShortcut[] = "卸载此程序";
constexpr char kUninstallProgram[] = "uninstall.exe";

// The part after the last "\", "/" or ":"; the whole text without one.
std::string FileNamePart(const std::string& packageFile) {
  const size_t at = packageFile.find_last_of("\\/:");
  return at == std::string::npos ? packageFile : packageFile.substr(at + 1);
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
    if (!row->IsFileRow && !row->Destination.empty()) RefuseUnsafePath(row->Destination);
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
  grid.ForEachCell([&](int32_t col, int32_t r, const std::string&) {
    if (col < kGroupCol || col > kDestinationCol || r == counted) return;
    ++count;
    counted = r;
  });
  rows_.reserve(count);
  index_.reserve(count);
  std::string loadedName;  // column 4 as loaded, of the row at hand
  const auto finish = [&] {
    TFileRow& row = rows_.back();
    row.IsFileRow = row.Row >= grid.FixedRows() && !row.PackageFile.empty();
    row.FileName = row.IsFileRow ? FileNamePart(row.PackageFile) : Trim(loadedName);
    loadedName.clear();
    if (colCount_ > kFileNameCol && !row.FileName.empty()) index_.try_emplace(FoldCase(row.FileName), rows_.size() - 1);
  };
  grid.ForEachCell([&](int32_t col, int32_t r, const std::string& text) {
    if (col < kGroupCol || col > kDestinationCol) return;
    if (rows_.empty() || rows_.back().Row != r) {
      if (!rows_.empty()) finish();
      rows_.emplace_back().Row = r;
    }
    TFileRow& row = rows_.back();
    switch (col) {
      case kGroupCol: row.Group = Trim(text); break;
      case kPackageFileCol: row.PackageFile = Trim(text); break;
      case kSubdirCol: row.Subdir = Trim(text); break;
      case kFileNameCol: loadedName = text; break;
      default: row.Destination = Trim(text); break;
    }
  });
  if (!rows_.empty()) finish();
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
  const auto found = index_.find(FoldCase(name));
  if (found == index_.end() || rows_[found->second].Row < 1) return nullptr;
  return &rows_[found->second];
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

bool TChosenGroups::Selects(std::string_view group) const {
  return group == kCommonGroup || (Client && group == kClientGroup) || (Server && group == kServerGroup);
}

TInstallPlan PlanInstall(const std::vector<std::string_view>& entryNames, TFileTable table,
                         const std::vector<TSettingsAction>& settings, TChosenGroups groups,
                         const std::string& installDir) {
  TInstallPlan plan;

  // Every file row: its folder is made (whatever its group), its columns 4 and 5 filled,
  // in the table itself: a table of many rows is held once, not once more per step.
  std::unordered_set<std::string> seen;
  std::unordered_set<std::string> subdirs;
  for (size_t i = 0; i < table.Rows().size(); ++i) {
    const TFileRow& row = table.Rows()[i];
    if (!row.IsFileRow) continue;
    // A table loaded with fewer than 4 columns has no columns 4 and 5 to fill.
    if (table.ColCount() <= kDestinationCol) throw Exception("文件列表filelist.tcb少于4列");
    if (EscapesFolder(row.Subdir)) RefuseUnsafePath(row.Subdir);
    if (EscapesFolder(row.FileName)) RefuseUnsafePath(row.FileName);
    const std::string subdir = ToNativeSeparators(row.Subdir);
    // Many rows share a folder: its levels are listed once.
    if (subdirs.insert(subdir).second) {
      // Before its levels are listed: a path too long to write would cost memory for each.
      RefuseLongPath(JoinPath(installDir, subdir));
      AddFolder(subdir, plan.Folders, seen);
    }
    const std::string folder = WithoutTrailingDelim(subdir.empty() ? installDir : JoinPath(installDir, subdir));
    table.SetDestination(i, JoinPath(folder, row.FileName));
  }
  // Lookups see the filled columns.
  const TFileTable& filled = table;
  const TPlanner planner(filled, groups);

  // Every entry: where the table puts it, else straight below the install directory.
  std::unordered_set<std::string> entrySeen;
  plan.Entries.resize(entryNames.size());
  for (size_t i = 0; i < entryNames.size(); ++i) {
    const std::string_view name = entryNames[i];
    TExtractJob& job = plan.Entries[i];
    job.Index = static_cast<int32_t>(i);
    const TFileRow* const listed = filled.Find(name);
    if (listed == nullptr) {
      if (EscapesFolder(name)) RefuseUnsafePath(std::string(name));
      const std::string relative = ToNativeSeparators(std::string(name));
      AddFolder(ParentFolder(relative), plan.EntryFolders, entrySeen);
      job.Destination = JoinPath(installDir, relative);
    } else if (const TFileRow* row = planner.Selected(listed)) {
      job.Destination = row->Destination;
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
          step = {action.Kind, row->Destination, action.Name, ""};
        break;
      case TSettingsKind::StartMenuShortcut:
        if (firstFolder.empty()) firstFolder = action.Folder;
        if (!filled.Find(action.File)) break;
        if (const TFileRow* row = planner.Selected(action.File))
          step = {action.Kind, row->Destination, action.Name, action.Folder};
        ++startMenuCount;
        break;
      case TSettingsKind::Autostart:
        if (const TFileRow* row = planner.Selected(action.File)) {
          const size_t dot = action.File.find('.');
          step = {action.Kind, row->Destination, dot == std::string::npos ? "" : action.File.substr(0, dot), ""};
        }
        break;
    }
    plan.Lines.push_back(std::move(step));
  }
  if (startMenuCount > 0) plan.Uninstall = TShortcutStep{JoinPath(installDir, kUninstallProgram), kUninstallShortcut, firstFolder};
  plan.Rows = std::move(table).TakeRows();
  return plan;
}

}  // namespace zar
