#pragma once
// Start-up: find myzib.dat, unpack the setup data into the form, offer the install types,
// propose the install directory and set the title.

#include <string>
#include <vector>

#include "package/setup_data.h"
#include "wizard/wizard_state.h"

namespace zar {

// The whole start-up. Shows the missing-archive message and terminates when the archive
// is absent; other errors (archive, input/output) leave it with what was loaded so far.
// Without a package path: DefaultPackagePath().
void RunStartup(IWizardState& form);
void RunStartup(IWizardState& form, const std::string& package);
// Unpacks read1.txt, read3.txt and filelist.tcb into the temp folder and loads them into
// Memo2, Memo4 and SGrid1 (which gains two columns).
void UnpackSetupData(IWizardState& form, const std::string& package);
// Offers the install types that the file table's groups call for.
void ShowInstallTypes(IWizardState& form);
// The window's check of the package before the first write (CheckPackageEntries), the bar
// (pbar) following the compressed bytes read; ends early when the form asks to stop.
void CheckPackageEntries(const std::string& package, IWizardState& form);
// The lines of a memo, for the rules that read settings lines.
TSettingsLines MemoLines(const IMemo& memo);

}  // namespace zar
