#include "install_command.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "console_wizard_state.h"
#include "desktop/desktop.h"
#include "jobs_option.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/stop_signals.h"
#include "platform/system_folders.h"
#include "package/install_dir_guard.h"
#include "install/install_run.h"
#include "package/install_types.h"
#include "wizard/startup.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr char kUsage[] =
    "usage: zar install [--package FILE] [--dir DIR] [--type single|client|server]... [--jobs N] [--no-start]";

struct TInstallCommandOptions {
  std::optional<std::string> Package;
  std::optional<std::string> Dir;
  std::vector<const TInstallType*> Types;
  int Jobs = 0;
  bool NoStart = false;
};

TInstallCommandOptions ParseOptions(const std::vector<std::string>& args) {
  TInstallCommandOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--no-start") {
      options.NoStart = true;
      continue;
    }
    if (option != "--package" && option != "--dir" && option != "--type" && option != "--jobs") {
      if (option.size() > 1 && option[0] == '-') throw UnknownOption(option, kUsage);
      throw EUsageError(kUsage);
    }
    if (i + 1 >= args.size()) throw EUsageError(kUsage);
    const std::string& value = args[++i];
    if (option == "--jobs") {
      options.Jobs = ParseJobs(value, kUsage);
    } else if (option == "--dir" || option == "--package") {
      std::optional<std::string>& slot = option == "--dir" ? options.Dir : options.Package;
      if (slot || value.empty()) throw EUsageError(kUsage);
      slot = value;
    } else {
      const TInstallType* found = nullptr;
      for (const TInstallType& type : kInstallTypes) {
        if (value == type.Name) found = &type;
      }
      if (found == nullptr) throw EUsageError(kUsage);
      options.Types.push_back(found);
    }
  }
  return options;
}

// Ticks the chosen boxes; a box that start-up did not show is no choice of this package.
void TickTypes(IWizardState& form, const std::vector<const TInstallType*>& types) {
  for (const TInstallType* type : types) {
    if ((form.*type->Box)().Visible()) continue;
    std::string offered;
    for (const TInstallType& candidate : kInstallTypes) {
      if (!(form.*candidate.Box)().Visible()) continue;
      offered += (offered.empty() ? "" : ", ") + std::string(candidate.Name);
    }
    throw EUsageError(std::string("zar install: this package does not offer --type ") + type->Name +
                      "; it offers: " + offered);
  }
  for (const TInstallType* type : types) (form.*type->Box)().SetChecked(true);
}

}  // namespace

int RunInstallCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) {
    std::cout << kUsage << '\n';
    return 0;
  }
  const TInstallCommandOptions options = ParseOptions(args);
  // Ctrl+C and SIGTERM stop the run between two files, and it is undone before the end.
  const TStopSignals signals;
  TConsoleProgress progress(std::cerr, StderrIsTerminal());
  TConsoleWizardState form(std::cout, std::cerr, &progress, StdoutIsWatched());
  // The current folder's package alone: zar's own folder holds none of a vendor's.
  const std::string package = options.Package ? *options.Package : JoinPath(CurrentDirectory(), kArchiveName);
  RunStartup(form, package);
  if (form.Terminated()) return 1;
  if (options.Dir) {
    form.SetEdit1Text(*options.Dir);
  } else if (const std::optional<std::string> unsafe = UnsafeInstallDirValue(form.Memo4())) {
    // The window shows the base folder alone then and lets the user choose; without a
    // window there is nobody to choose, and the base folder is nobody's choice.
    RefuseUnsafePath(*unsafe);
  }
  TickTypes(form, options.Types);

  const std::unique_ptr<IDesktop> desktop = MakePlatformDesktop();
  TInstallOptions install;
  install.Package = package;
  install.Jobs = options.Jobs;
  install.StartAutostart = !options.NoStart;
  install.OnBytes = [&progress](int64_t done, int64_t total, const std::string& current) {
    progress.Update(done, total, current);
  };
  const TRunOutcome outcome = RunInstall(form, *desktop, install);
  progress.Clear();
  if (outcome == TRunOutcome::Installed) return 0;
  if (outcome == TRunOutcome::Stopped && TStopSignals::Received() != 0) return 128 + TStopSignals::Received();
  return 1;
}

}  // namespace zar
