#pragma once
// What an install run will do, decided on plain values before anything is written: the
// file table read once, the settings lines parsed once, and from them every destination,
// folder, shortcut and autostart entry. A package that asks for anything unsafe is refused
// here, so that it leaves no trace.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/string_grid.h"

namespace zar {

// What column 1 of a row names, as far as the install types go.
enum class TGroup : uint8_t { Other, Common, Client, Server };

// One row of the file table, every field trimmed. Its texts are views into the grid the
// table was read from: a table of many rows costs a few words a row, not five strings.
struct TFileRow {
  int32_t Row = 0;
  TGroup Group = TGroup::Other;  // column 1
  // Below the header rows and with a package file: the run fills columns 4 and 5.
  bool IsFileRow = false;
  std::string_view Subdir;    // column 3
  std::string_view FileName;  // column 4: of a file row the package file's last component, else as loaded
};

// The file table as the run reads it, once. It reads the grid where the grid keeps its
// texts: the grid must outlive the table and stay unchanged while the table is in use.
class TFileTable {
 public:
  explicit TFileTable(const TStringGrid& grid);
  const std::vector<TFileRow>& Rows() const { return rows_; }
  int32_t ColCount() const { return colCount_; }
  // The first row, from row 0 on, whose file name equals name ignoring case; nullptr when
  // none does or the first that does is row 0 (the header). The row lives as long as the
  // table.
  const TFileRow* Find(std::string_view name) const;
  // Column 5 as loaded, trimmed, of a row the run does not fill (empty for a file row).
  std::string_view LoadedDestination(const TFileRow& row) const;

 private:
  std::vector<TFileRow> rows_;
  // What an empty name finds: the first row with an empty file name, which may be a row
  // that holds no cell at all.
  std::optional<TFileRow> blank_;
  int32_t colCount_ = 0;
  // The hash of each row's case-folded file name with the row's index, in that order: the
  // first row of a name is the first of its hash whose name folds the same.
  std::vector<std::pair<uint64_t, uint32_t>> index_;
  // Column 5 of the rows that are not file rows and hold one: few, if any.
  std::unordered_map<int32_t, std::string_view> loadedDestinations_;
};

enum class TSettingsKind { None, DesktopShortcut, StartMenuShortcut, Autostart };

// What one settings line asks for (Kind None: nothing).
struct TSettingsAction {
  TSettingsKind Kind = TSettingsKind::None;
  std::string File;    // the table's file it leads to
  std::string Name;    // shortcut name
  std::string Folder;  // Start-menu folder
  bool operator==(const TSettingsAction&) const = default;
};

// One action per line, in order; each line is trimmed first.
std::vector<TSettingsAction> ParseSettingsLines(const std::vector<std::string>& lines);

// The install types ticked; the common group is always chosen.
struct TChosenGroups {
  bool Client = false;
  bool Server = false;
  bool Selects(TGroup group) const;
};

// What one settings line does, resolved against the table (Kind None: nothing).
struct TDesktopStep {
  TSettingsKind Kind = TSettingsKind::None;
  std::string Target;     // the installed file
  std::string Name;       // shortcut name; for the autostart entry its value name
  std::string Folder;     // Start-menu folder
  bool operator==(const TDesktopStep&) const = default;
};

struct TShortcutStep {
  std::string Target;
  std::string Name;
  std::string Folder;
  bool operator==(const TShortcutStep&) const = default;
};

// A file row whose columns 4 and 5 the run fills: its file name goes below FileFolders[Folder].
struct TFilledRow {
  int32_t Row = 0;
  uint32_t Folder = 0;
};

// Where one entry goes, without the path itself: a package of many entries would hold every
// destination for the whole run. A file of the table goes below FileFolders[Folder] under
// the file name of its row; an entry the table does not name goes straight below the install
// directory.
struct TPlannedEntry {
  static constexpr uint32_t kPassedOver = UINT32_MAX;
  static constexpr uint32_t kUnlisted = UINT32_MAX - 1;
  uint32_t Folder = kPassedOver;
  int32_t Row = 0;
};

struct TInstallPlan {
  std::string InstallDir;
  std::vector<TFilledRow> Filled;        // the file rows, in table order
  std::vector<std::string> FileFolders;  // where the files of each subfolder of the table go
  std::vector<std::string> Folders;      // to make, below the install directory, parents first
  std::vector<std::string> EntryFolders;  // where unlisted entries go: must exist, never made
  std::vector<TPlannedEntry> Entries;    // per entry where it goes
  std::vector<TDesktopStep> Lines;       // per settings line
  std::optional<TShortcutStep> Uninstall;
};

// The whole plan. Exception "Unsafe path in the package" for a name, folder or column
// from the package that would leave installDir, and for a file table without room for
// columns 4 and 5.
TInstallPlan PlanInstall(const std::vector<std::string_view>& entryNames, const TFileTable& table,
                         const std::vector<TSettingsAction>& settings, TChosenGroups groups,
                         const std::string& installDir);

// Where entry k of the plan goes; empty when it is passed over. entryName is its name in the
// package; grid the table the plan was made from, its column 2 unchanged since. Safe to call
// on several threads at once while nobody changes the grid.
std::string PlannedDestination(const TInstallPlan& plan, size_t k, std::string_view entryName,
                               const TStringGrid& grid);

// Columns 4 and 5 of the plan's file rows, written into the grid the table was read from:
// the file name and where the file goes. The grid must be the one the plan was made from,
// unchanged since.
void FillFileColumns(TStringGrid& grid, const TInstallPlan& plan);

}  // namespace zar
