#pragma once
// Start-up: find myzib.dat in the current directory, unpack the setup data into the
// form, offer the install types, propose the install directory and set the title.

#include <optional>
#include <string>

#include "setup/wizard_state.h"

namespace zar {

inline constexpr char kArchiveName[] = "myzib.dat";
inline constexpr char kMissingArchiveMessage[] = "安装文件己丢失！";

// The whole start-up. Shows the missing-archive message and terminates when the archive
// is absent; other errors (archive, input/output) leave it with what was loaded so far.
void RunStartup(IWizardState& form);
// The value of the settings lines' install-directory key (the last line that carries it)
// when it would lead out of the base folder: absolute, with a drive letter or a "..".
// Such a value is never proposed.
std::optional<std::string> UnsafeInstallDirValue(const IMemo& settings);
// The folder below the base folder that the settings lines propose ("" for none, or for
// an unsafe value).
std::string ProposedInstallSubdir(const IMemo& settings);
// The system's temporary folder, ending in the path separator.
std::string GetSetupTempDir();
// Unpacks read1.txt, read3.txt and filelist.tcb into the temp folder and loads them into
// Memo2, Memo4 and SGrid1 (which gains two columns).
void UnpackSetupData(IWizardState& form);
// Offers the install types that the file table's groups call for.
void ShowInstallTypes(IWizardState& form);

}  // namespace zar
