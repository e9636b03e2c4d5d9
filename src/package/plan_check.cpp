#include "package/plan_check.h"

#include <deque>
#include <string>
#include <unordered_set>

#include "formats/path_components.h"
#include "formats/settings.h"
#include "platform/name_rules.h"
#include "platform/paths.h"
#include "package/install_dir_guard.h"
#include "package/planned_paths.h"

namespace zar {

namespace {

// Every level of a shortcut's name or folder is one this system can hold. Levels that
// lead nowhere or out are the desktop's to refuse, which it logs.
void CheckShortcutNames(const std::string& value) {
  for (const std::string_view level : PathComponents(value)) {
    if (!Trim(level).empty() && level != "." && level != ".." && !NameFitsSystem(level)) RefuseUnsafePath(value);
  }
}

// An entry the table does not name goes below the install directory as its name says;
// its folder must be one the plan makes, or the write would fail half-way.
void CheckUnlistedFolders(const TInstallPlan& plan, const std::vector<std::string_view>& entryNames) {
  if (plan.EntryFolders.empty()) return;
  std::unordered_set<std::string> made;
  for (const std::string& folder : plan.Folders) made.insert(NameKey(folder));
  for (size_t k = 0; k < plan.Entries.size(); ++k) {
    if (plan.Entries[k].Folder != TPlannedEntry::kUnlisted) continue;
    const std::string parent = ParentFolder(ToNativeSeparators(std::string(entryNames[k])));
    std::string folder;
    for (const std::string_view part : PathComponents(parent)) {
      if (part.empty()) continue;
      folder = folder.empty() ? std::string(part) : JoinPath(folder, part);
      if (!made.contains(NameKey(folder)))
        throw Exception("安装包中的文件要写入的文件夹不在文件列表中：\"" + std::string(entryNames[k]) + "\"");
    }
  }
}

}  // namespace

void CheckPlan(const TInstallPlan& plan, const std::vector<std::string_view>& entryNames, const TStringGrid& grid,
               const std::vector<TSettingsAction>& actions) {
  TPlannedPaths planned(plan.InstallDir);
  planned.Reserve(plan.Folders.size() + plan.Entries.size());
  for (const std::string& folder : plan.Folders) planned.AddFolder(folder, folder);
  // The plan joins below the install directory without its trailing separator.
  const std::string prefix = JoinPath(WithoutTrailingDelim(plan.InstallDir), "");
  // The check keeps the texts it is given, for as long as it runs.
  std::deque<std::string> relatives;
  for (size_t k = 0; k < plan.Entries.size(); ++k) {
    std::string destination = PlannedDestination(plan, k, entryNames[k], grid);
    if (destination.empty() || !destination.starts_with(prefix)) continue;
    planned.AddFile(relatives.emplace_back(destination.substr(prefix.size())), entryNames[k]);
  }
  CheckUnlistedFolders(plan, entryNames);
  for (const TSettingsAction& action : actions) {
    CheckShortcutNames(action.Name);
    CheckShortcutNames(Trim(action.Folder));
  }
}

}  // namespace zar
