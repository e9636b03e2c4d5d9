#pragma once
// Start-up: find myzib.dat in the current directory, unpack the setup data into the
// form, offer the install types, propose the install directory and set the title.

#include <exception>
#include <optional>
#include <string>

#include "formats/archive_reader.h"
#include "formats/memory_stream.h"
#include "setup/wizard_state.h"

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

// The whole start-up. Shows the missing-archive message and terminates when the archive
// is absent; other errors (archive, input/output) leave it with what was loaded so far.
// Without a package path: DefaultPackagePath().
void RunStartup(IWizardState& form);
void RunStartup(IWizardState& form, const std::string& package);
// Whether an install-directory value would lead out of the base folder: absolute, with a
// drive letter or a ".." (also once blanks are removed).
bool ProposalEscapes(const std::string& value);
// The value of the settings lines' install-directory key (the last line that carries it)
// when it would lead out of the base folder: absolute, with a drive letter or a "..".
// Such a value is never proposed.
std::optional<std::string> UnsafeInstallDirValue(const IMemo& settings);
// The folder below the base folder that a package without a usable proposal gets.
inline constexpr char kDefaultInstallSubdir[] = "程序";
// The folder below the base folder that the settings lines propose: the install-directory
// value when it names a folder below the base folder and is not unsafe, else the project
// name when that is one name every system can hold, else kDefaultInstallSubdir.
std::string ProposedInstallSubdir(const IMemo& settings);
// Whether name is one of the three setup-data entries (exact bytes).
bool IsSetupDataName(std::string_view name);
// Inflates the setup-data entry index into out (emptied first), refusing one beyond its
// limit with "安装包中的安装数据过大：…"; the reader's errors as an EEntryError naming it.
void ExtractSetupEntry(TArchiveReader& reader, int32_t index, TMemoryStream& out);
// The system's temporary folder, ending in the path separator.
std::string GetSetupTempDir();
// Unpacks read1.txt, read3.txt and filelist.tcb into the temp folder and loads them into
// Memo2, Memo4 and SGrid1 (which gains two columns). Texts that are not UTF-8 are read as
// GB18030, and the file table's byte-order mark is skipped.
void UnpackSetupData(IWizardState& form);
void UnpackSetupData(IWizardState& form, const std::string& package);
// The text a window shows for an error that ended start-up or the package check, in
// Chinese and naming what failed: the package (its reader's own message after it), the
// entry, the file table, or the file or folder with the system's reason.
std::string StartupFailureText(const std::exception& error, const std::string& package);
// Offers the install types that the file table's groups call for.
void ShowInstallTypes(IWizardState& form);

}  // namespace zar
