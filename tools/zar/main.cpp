// zar: packs, lists, verifies and unpacks package archives.
//
// This is the tool's one boundary for errors: every failure ends here as one line on
// stderr and exit code 1, a command line that makes no sense as a usage line and exit
// code 2. Nothing escapes as an uncaught exception.

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bundle_command.h"
#include "check_command.h"
#include "create_command.h"
#include "extract_command.h"
#include "install_command.h"
#include "list_command.h"
#include "platform/console.h"
#include "platform/memory_reuse.h"
#include "printable.h"
#include "verify_command.h"
#include "test_command.h"
#include "uninstall_command.h"
#include "usage_error.h"

namespace {

using TCommandRun = int (*)(const std::vector<std::string>& args);

struct TCommand {
  std::string_view Name;
  TCommandRun Run;
};

constexpr TCommand kCommands[] = {
    {"create", zar::RunCreateCommand},
    {"check", zar::RunCheckCommand},
    {"list", zar::RunListCommand},
    {"test", zar::RunTestCommand},
    {"extract", zar::RunExtractCommand},
    {"install", zar::RunInstallCommand},
    {"verify", zar::RunVerifyCommand},
    {"uninstall", zar::RunUninstallCommand},
    {"bundle", zar::RunBundleCommand},
};

constexpr const char* kUsage =
    "usage: zar create ARCHIVE [-C DIR] [--jobs N] [--strict] [--add-uninstaller] PATH... | check [--strict] ARCHIVE | list [-v] ARCHIVE | "
    "test ARCHIVE | extract ARCHIVE [-C DIR] [--jobs N] [NAME...] | install [--package FILE] [--dir DIR] "
    "[--type single|client|server]... [--jobs N] [--no-start] | verify --dir DIR [--jobs N] | uninstall --dir DIR "
    "[--jobs N] | bundle SETUP ARCHIVE OUTPUT; zar COMMAND --help; zar --version";

void PrintError(std::string_view message) {
  std::cout.flush();
  std::cerr << zar::PrintableText(message) << std::endl;
}

// A usage error names the option on a line before the usage line: each line is made
// printable on its own.
void PrintUsageError(std::string_view message) {
  std::cout.flush();
  size_t start = 0;
  for (size_t end; (end = message.find('\n', start)) != std::string_view::npos; start = end + 1)
    std::cerr << zar::PrintableText(message.substr(start, end - start)) << '\n';
  std::cerr << zar::PrintableText(message.substr(start)) << std::endl;
}

int Dispatch(const std::vector<std::string>& args) {
  if (args.empty()) throw zar::EUsageError(kUsage);
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage << '\n';
    return 0;
  }
  if (args[0] == "--version") {
    std::cout << "zar " << ZAR_VERSION << '\n';
    return 0;
  }
  for (const TCommand& command : kCommands) {
    if (args[0] == command.Name) return command.Run({args.begin() + 1, args.end()});
  }
  if (args[0].size() > 1 && args[0][0] == '-') throw zar::UnknownOption(args[0], kUsage);
  throw zar::EUsageError(kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  zar::KeepFreedMemory();
  const zar::TConsoleSession console;
  int code = 1;
  try {
    code = Dispatch(zar::ProgramArguments(argc, argv));
  } catch (const zar::EUsageError& e) {
    PrintUsageError(e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    PrintError("Out of memory");
    return 1;
  } catch (const std::exception& e) {
    PrintError(e.what());
    return 1;
  } catch (...) {
    PrintError("Unexpected error");
    return 1;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "Cannot write to standard output" << std::endl;
    return 1;
  }
  return code;
}
