#pragma once
// The install run as the wizard's form starts it: the request is read off the controls,
// and the run's report reaches them (the log in Memo3, the bar, Label8, the install page).

#include <cstdint>
#include <functional>
#include <string>

#include "desktop/desktop.h"
#include "install/install_run.h"
#include "wizard/wizard_state.h"

namespace zar {

struct TInstallOptions {
  // The package archive; empty: DefaultPackagePath().
  std::string Package = {};
  // Whether the autostart program is started once; its entry is made either way.
  bool StartAutostart = true;
  // Threads that unpack; 0: one per hardware thread; 1: entry by entry on the caller.
  int Jobs = 0;
  // As the request's hooks of the same names.
  std::function<void(int64_t done, int64_t total, const std::string& current)> OnBytes = {};
  std::function<void(size_t entry)> AfterPlaced = {};
};

// The install directory from Edit1, the types from the checked boxes, the settings lines
// from Memo4 and the file table SGrid1 (whose columns 4 and 5 the run fills). A refusal
// or a folder that cannot be made is shown with the form's message box; an error raises
// an Exception with its text once the run has logged it and undone what it made.
TRunOutcome RunInstall(IWizardState& form, IDesktop& desktop, const TInstallOptions& options = {});

}  // namespace zar
