#include "headless/silent_setup.h"

#include <algorithm>
#include <optional>

#include "platform/stop_signals.h"
#include "package/install_dir_guard.h"
#include "install/install_run.h"
#include "package/install_types.h"
#include "wizard/memory_wizard_state.h"
#include "package/package_integrity.h"
#include "headless/silent_prompts.h"
#include "wizard/startup.h"
#include "wizard/wizard_controller.h"

namespace zar {

namespace {

constexpr char kTypeNotOffered[] = "安装包不提供此安装类型：";
// The window's own words when no type is ticked.

// The wizard's state with nobody looking: the boxes go to the prompts, the install log
// to the run's log, and a stop comes from the run's own source.
class TSilentWizardState final : public TMemoryWizardState {
 public:
  TSilentWizardState(const TSilentRun& run, IWizardPrompts& prompts) : run_(run) {
    OnShowMessage = [&prompts](const std::string& text) { prompts.Message(text); };
    if (run.Log) Memo3Lines().OnAdd = run.Log;
  }
  bool StopRequested() const override { return run_.StopRequested && run_.StopRequested(); }

 private:
  const TSilentRun& run_;
};

// Ticks the boxes of the types asked for; a box that start-up did not show is no choice
// this package offers.
void TickTypes(IWizardState& form, const std::vector<std::string>& types) {
  for (const std::string& name : types) {
    const auto type = std::find_if(std::begin(kInstallTypes), std::end(kInstallTypes),
                                   [&name](const TInstallType& candidate) { return name == candidate.Name; });
    if (type == std::end(kInstallTypes) || !(form.*type->Box)().Visible()) throw Exception(kTypeNotOffered + name);
    (form.*type->Box)().SetChecked(true);
  }
}

}  // namespace

int RunSilentSetup(const TSilentRun& run, IDesktop& desktop, IWizardPrompts& prompts) {
  const std::string package = run.Package.empty() ? DefaultPackagePath() : run.Package;
  TSilentWizardState form(run, prompts);
  try {
    RunStartup(form, package);
    if (form.Terminated()) return kExitFailed;
    // As the window does before its first write: a damaged package writes nothing.
    CheckPackageEntries(package, form);
    if (form.StopRequested()) {
      if (run.Log) run.Log(kInstallStoppedLog);
      return kExitCancelled;
    }
    if (!run.Dir.empty()) {
      form.SetEdit1Text(run.Dir);
    } else if (const std::optional<std::string> unsafe = UnsafeInstallDirValue(form.Memo4())) {
      // The window shows the base folder alone then and lets the user choose; without a
      // window nobody chooses, and the base folder is nobody's choice.
      RefuseUnsafePath(*unsafe);
    }
    TickTypes(form, run.Types);
    TInstallOptions options;
    options.Package = package;
    options.Jobs = run.Jobs;
    switch (RunInstall(form, desktop, options)) {
      case TRunOutcome::Installed:
        return kExitInstalled;
      case TRunOutcome::Stopped:
        return kExitCancelled;
      case TRunOutcome::Refused:
      case TRunOutcome::Failed:
        return kExitFailed;
    }
  } catch (const std::exception& error) {
    // Once the install page shows, the run has logged its failure itself.
    if (form.PageIndex() != kInstallPage) prompts.ReportError(StartupFailureText(error, package));
    return kExitFailed;
  }
  return kExitFailed;
}

int RunSilentSetup(const TSetupArguments& arguments, TSilentLog& log, IDesktop& desktop) {
  const TStopSignals stopSignals;
  TSilentPrompts prompts([&log](const std::string& line) { log.Line(line); });
  TSilentRun run;
  run.Types = arguments.Types;
  run.Dir = arguments.Dir;
  run.Log = [&log](const std::string& line) { log.Line(line); };
  run.StopRequested = [] { return TStopSignals::Received() != 0; };
  return RunSilentSetup(run, desktop, prompts);
}

}  // namespace zar
