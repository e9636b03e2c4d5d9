#pragma once
// The vendor's mistakes that a package carries: what the install run would do with the
// package that its vendor hardly meant (files or shortcuts left out, files in the wrong
// place) and what would stop it. Headless: it reads the package, never the disk it would
// install to.

#include <optional>
#include <string>
#include <vector>

namespace zar {

enum class EFindingLevel {
  Note,     // what the run does that a vendor may not expect, but likely meant
  Warning,  // a file, a shortcut or a setting the run leaves out or misplaces
  Error,    // the package would not install at all
};

struct TPackageFinding {
  EFindingLevel Level;
  std::string Where;  // the entry, line or row: "read3.txt line 4", "filelist.tcb row 2 (line 19)"
  std::string Text;

  bool operator==(const TPackageFinding&) const = default;
};

// What the check reads of a package: every entry's name in archive order, and the bytes
// of the setup-data entries (the last entry of each name, as start-up keeps it).
struct TPackageContents {
  std::vector<std::string> EntryNames;
  std::optional<std::string> Notes;
  std::optional<std::string> Settings;
  std::optional<std::string> FileTable;
};

// The contents of the package archive at path. The archive's and the setup data's
// errors (see ExtractSetupEntry) propagate.
TPackageContents ReadPackageContents(const std::string& path);

// Every finding, in the order: setup data, file table, entries, settings lines.
std::vector<TPackageFinding> CheckPackage(const TPackageContents& package);

// "error", "warning" or "note".
const char* FindingLevelName(EFindingLevel level);

}  // namespace zar
