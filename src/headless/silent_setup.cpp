#include "headless/silent_setup.h"

#include "headless/headless_install.h"
#include "package/setup_data.h"
#include "platform/stop_signals.h"

namespace zar {

int RunSilentSetup(const TSilentRun& run, IDesktop& desktop) {
  THeadlessInstall install;
  install.Package = run.Package.empty() ? DefaultPackagePath() : run.Package;
  install.Dir = run.Dir;
  install.Types = run.Types;
  install.Jobs = run.Jobs;
  install.StopRequested = run.StopRequested;
  THeadlessOutput output;
  output.Line = run.Log;
  output.Notice = run.Log;
  output.Error = [&run](const std::string& text, bool logged) {
    if (!logged && run.Log) run.Log(text);
  };
  return ExitCodeOf(RunHeadlessInstall(install, desktop, output));
}

int RunSilentSetup(const TSetupArguments& arguments, TSilentLog& log, IDesktop& desktop) {
  const TStopSignals stopSignals;
  TSilentRun run;
  run.Types = arguments.Types;
  run.Dir = arguments.Dir;
  run.Log = [&log](const std::string& line) { log.Line(line); };
  run.StopRequested = [] { return TStopSignals::Received() != 0; };
  return RunSilentSetup(run, desktop);
}

}  // namespace zar
