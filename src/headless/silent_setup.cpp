/*
 * Runs the whole install without a window. The TSilentRun overload fills a headless install and
 * its output from the run, brackets it with fleet lines, and maps the outcome to an exit code. The
 * arguments overload builds that run, sending lines to a TSilentLog and polling stop signals.
 */
#include "headless/silent_setup.h"

#include <chrono>

#include "headless/fleet_lines.h"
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
  // Text the install already logged is not written a second time.
  output.Error = [&run](const std::string& text, bool logged) {
    if (!logged && run.Log) run.Log(text);
  };
  const auto record = [&run](const std::string& line) {
    if (run.Record) run.Record(line);
  };
  // The start line goes out before the install and the facts line once it has begun. The end line
  // follows with the exit code, so a collector sees all three when the run is not killed.
  record(FleetStartLine(std::chrono::system_clock::now(), install.Package));
  output.Begun = [&record](const std::string& project, const std::string& version, const std::string& dir) {
    record(FleetFactsLine(project, version, dir));
  };
  const TInstallOutcome outcome = RunHeadlessInstall(install, desktop, output);
  const int exitCode = ExitCodeOf(outcome);
  record(FleetEndLine(std::chrono::system_clock::now(), outcome, exitCode));
  return exitCode;
}

int RunSilentSetup(const TSetupArguments& arguments, TSilentLog& log, IDesktop& desktop) {
  // Kept alive until the run returns, while StopRequested polls TStopSignals::Received.
  const TStopSignals stopSignals;
  TSilentRun run;
  run.Types = arguments.Types;
  run.Dir = arguments.Dir;
  run.Log = [&log](const std::string& line) { log.Line(line); };
  run.StopRequested = [] { return TStopSignals::Received() != 0; };
  run.Record = [&log](const std::string& line) { log.Record(line); };
  return RunSilentSetup(run, desktop);
}

}  // namespace zar
