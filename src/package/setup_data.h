#pragma once
// A package's setup data: where the package is found, its three setup-data entries
// unpacked and read as text, what its settings lines propose, and the words for an error
// that keeps a package from being read.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/memory_stream.h"
#include "formats/string_grid.h"
#include "package/install_types.h"

namespace zar {

inline constexpr char kArchiveName[] = "myzib.dat";
inline constexpr char kMissingArchiveMessage[] = "安装文件己丢失！";

// myzib.dat in the current directory; when none is there, the one beside the running
// program's file, if any (a script may start setup from anywhere); else the current
// directory's, which then reports the package missing.
std::string DefaultPackagePath();
// From now on DefaultPackagePath() is path: the window program that the setup program
// starts installs the package that the setup program found, which may be the one it
// carries inside its own file.
void SetDefaultPackagePath(std::string path);

// Whether an install-directory value would lead out of the base folder: absolute, with a
// drive letter or a ".." (also once blanks are removed).
bool ProposalEscapes(const std::string& value);
// The settings lines, handed to visit one by one in order: a window keeps them compactly,
// and 4 MiB of line breaks must not become a string a line.
using TSettingsLines = std::function<void(const std::function<void(std::string_view line)>& visit)>;
TSettingsLines LinesOf(const std::vector<std::string>& lines);

// The value of the settings lines' install-directory key (the last line that carries it)
// when it would lead out of the base folder: absolute, with a drive letter or a "..".
// Such a value is never proposed.
std::optional<std::string> UnsafeInstallDirValue(const TSettingsLines& settings);
// The folder below the base folder that a package without a usable proposal gets.
inline constexpr char kDefaultInstallSubdir[] = "程序";
// The folder below the base folder that the settings lines propose: the install-directory
// value when it names a folder below the base folder and is not unsafe, else the project
// name when that is one name every system can hold, else kDefaultInstallSubdir.
std::string ProposedInstallSubdir(const TSettingsLines& settings);
// The value of the last settings line that carries key ("" when none does).
std::string LastSettingsValue(const TSettingsLines& settings, std::string_view key);

// Whether name is one of the three setup-data entries (exact bytes).
bool IsSetupDataName(std::string_view name);
// Inflates the setup-data entry index into out (emptied first), refusing one beyond its
// limit with "安装包中的安装数据过大：…"; the reader's errors as an EEntryError naming it.
void ExtractSetupEntry(TArchiveReader& reader, int32_t index, TMemoryStream& out);
// The system's temporary folder, ending in the path separator.
std::string GetSetupTempDir();

// The setup data as text, each part handed over once read: texts that are not UTF-8 are
// read as GB18030, and the file table's byte-order mark is skipped. The file table comes
// with the path of its copy in the temporary folder, for the grid's error messages.
struct TSetupDataVisitor {
  std::function<void(std::string_view text)> Notes = {};
  std::function<void(std::string_view text)> Settings = {};
  std::function<void(std::string_view text, const std::string& path)> FileTable = {};
};
// Unpacks read1.txt, read3.txt and filelist.tcb into the temp folder and hands each to
// visit, from the bytes just written (not from the file, which someone else could have
// replaced in between).
void UnpackSetupData(const std::string& package, const TSetupDataVisitor& visit);
// Loads a file table's text into grid, which gains the two columns the install fills.
void LoadFileTable(TStringGrid& grid, std::string_view text, const std::string& path);

// The install types the file table's groups call for: the client and the server where a
// row names their group, the single machine when none does.
TInstallTypes OfferedTypes(const TStringGrid& table);

// The text for an error that ended start-up or the package check, in Chinese and naming
// what failed: the package (its reader's own message after it), the entry, the file
// table, or the file or folder with the system's reason.
std::string StartupFailureText(const std::exception& error, const std::string& package);

}  // namespace zar
