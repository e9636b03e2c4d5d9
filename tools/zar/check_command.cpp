/*
 * Reads the archive named on the command line, runs the package check on its contents and prints
 * each finding, notes included, then the tally; the tally sets the exit code.
 */
#include "check_command.h"

#include <iostream>

#include "check_report.h"
#include "package/package_check.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr char kUsage[] = "usage: zar check [--strict] ARCHIVE";

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) {
    std::cout << kUsage << '\n';
    return 0;
  }
  std::string archive;
  bool strict = false;
  bool optionsEnded = false;
  // After "--", even "--strict" is taken as the archive; a lone "-" is an operand, and a second
  // operand fails.
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--strict") {
      strict = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      throw UnknownOption(arg, kUsage);
    } else if (archive.empty()) {
      archive = arg;
    } else {
      throw EUsageError(kUsage);
    }
  }
  if (archive.empty()) throw EUsageError(kUsage);
  const TCheckTally tally = PrintFindings(std::cout, CheckPackage(ReadPackageContents(archive)), true);
  std::cout << TallyText(tally) << '\n';
  return tally.Errors > 0 || (strict && tally.Warnings > 0) ? 1 : 0;
}

}  // namespace zar
