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
#include <vector>

#include "formats/archive_extractor.h"
#include "formats/string_grid.h"

namespace zar {

// One row of the file table, every field trimmed.
struct TFileRow {
  int32_t Row = 0;
  std::string Group;        // column 1
  std::string PackageFile;  // column 2
  std::string Subdir;       // column 3
  std::string FileName;     // column 4: of a file row the package file's last component, else as loaded
  std::string Destination;  // column 5 as loaded; the plan fills it for file rows
  // Below the header rows and with a package file: the run fills columns 4 and 5.
  bool IsFileRow = false;
};

// The file table as the run reads it, once.
class TFileTable {
 public:
  explicit TFileTable(const TStringGrid& grid);
  const std::vector<TFileRow>& Rows() const { return rows_; }
  int32_t ColCount() const { return colCount_; }
  // The first row, from row 0 on, whose file name equals name ignoring case; nullptr when
  // none does or the first that does is row 0 (the header). The row lives as long as the
  // table.
  const TFileRow* Find(std::string_view name) const;
  // Column 5 of Rows()[index], as the run fills it.
  void SetDestination(size_t index, std::string destination) { rows_[index].Destination = std::move(destination); }
  // The rows, taken out of a table that is done with.
  std::vector<TFileRow> TakeRows() && { return std::move(rows_); }

 private:
  std::vector<TFileRow> rows_;
  // What an empty name finds: the first row with an empty file name, which may be a row
  // that holds no cell at all.
  std::optional<TFileRow> blank_;
  int32_t colCount_ = 0;
  std::unordered_map<std::string, size_t> index_;  // case-folded file name -> first row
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
  bool Selects(std::string_view group) const;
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

struct TInstallPlan {
  std::vector<TFileRow> Rows;            // the table with columns 4 and 5 filled for file rows
  std::vector<std::string> Folders;      // to make, below the install directory, parents first
  std::vector<std::string> EntryFolders;  // where unlisted entries go: must exist, never made
  std::vector<TExtractJob> Entries;      // per entry its destination, empty when passed over
  std::vector<TDesktopStep> Lines;       // per settings line
  std::optional<TShortcutStep> Uninstall;
};

// The whole plan. Exception "Unsafe path in the package" for a name, folder or column
// from the package that would leave installDir, and for a file table without room for
// columns 4 and 5.
TInstallPlan PlanInstall(const std::vector<std::string_view>& entryNames, TFileTable table,
                         const std::vector<TSettingsAction>& settings, TChosenGroups groups,
                         const std::string& installDir);

}  // namespace zar
