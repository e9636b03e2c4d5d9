#include "install_command.h"

#include <chrono>
#include <iostream>
#include <optional>

#include "console_progress.h"
#include "desktop/desktop.h"
#include "jobs_option.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/stop_signals.h"
#include "platform/system_folders.h"
#include "headless/headless_install.h"
#include "package/install_types.h"
#include "package/setup_data.h"
#include "printable.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr char kUsage[] =
    "usage: zar install [--package FILE] [--dir DIR] [--type single|client|server]... [--jobs N] [--no-start]";

struct TInstallCommandOptions {
  std::optional<std::string> Package;
  std::optional<std::string> Dir;
  std::vector<std::string> Types;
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
      if (!InstallTypeIndex(value)) throw EUsageError(kUsage);
      options.Types.push_back(value);
    }
  }
  return options;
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
  const bool watched = StdoutIsWatched();
  THeadlessInstall install;
  // The current folder's package alone: zar's own folder holds none of a vendor's.
  install.Package = options.Package ? *options.Package : JoinPath(CurrentDirectory(), kArchiveName);
  install.Dir = options.Dir.value_or("");
  install.Types = options.Types;
  install.Jobs = options.Jobs;
  install.Start = !options.NoStart;
  // The run's own checks and its undo end a damaged package as a test first would: one
  // read of the package is spared.
  install.CheckFirst = false;
  install.StopRequested = [] { return TStopSignals::Received() != 0; };
  install.OnBytes = [&progress](int64_t done, int64_t total, const std::string& current) {
    progress.Update(done, total, current);
  };
  THeadlessOutput output;
  // A watching administrator sees the run as it goes. A log file gets the lines of a
  // package of many thousand files in pieces, not in one system call each.
  output.Line = [&progress, watched, sent = std::chrono::steady_clock::now()](const std::string& line) mutable {
    progress.Clear();
    std::cout << PrintableText(line) << '\n';
    const auto now = std::chrono::steady_clock::now();
    if (watched || now - sent >= std::chrono::milliseconds(100)) {
      std::cout.flush();
      sent = now;
    }
  };
  output.Notice = [&progress](const std::string& text) {
    progress.Clear();
    std::cout.flush();
    std::cerr << "提示：" << PrintableText(text) << std::endl;
  };
  // The error goes to the error stream whether or not the log has it.
  output.Error = [&progress](const std::string& text, bool) {
    progress.Clear();
    std::cout.flush();
    std::cerr << PrintableText(text) << std::endl;
  };
  const std::unique_ptr<IDesktop> desktop = MakePlatformDesktop();
  const TInstallOutcome outcome = RunHeadlessInstall(install, *desktop, output);
  progress.Clear();
  std::cout.flush();
  if (outcome.Kind == TRunOutcome::Stopped && TStopSignals::Received() != 0) return 128 + TStopSignals::Received();
  return ExitCodeOf(outcome);
}

}  // namespace zar
