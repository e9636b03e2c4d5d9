#include "create_command.h"

#include <iostream>
#include <optional>

#include "check_report.h"
#include "console_progress.h"
#include "formats/archive_packer.h"
#include "formats/archive_writer.h"
#include "jobs_option.h"
#include "pack_sources.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/own_program.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"
#include "formats/file_lookup.h"
#include "package/package_check.h"
#include "package/setup_data.h"
#include "package/package_layout.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr char kUsage[] = "usage: zar create ARCHIVE [-C DIR] [--jobs N] [--strict] [--add-uninstaller] PATH...";

// The project's uninstaller, built beside zar, and the entry that carries it.
constexpr char kUninstallerProgram[] = "zar-uninstall";
constexpr char kUninstallerEntry[] = "uninstall.exe";
// The uninstaller's window on the POSIX desktops, a program of its own so that the
// uninstaller needs no Qt; it lies beside the uninstaller, which starts it by this name.
constexpr char kUninstallWindowProgram[] = "zar-uninstall-window";
constexpr char kUninstallWindowEntry[] = "uninstall-window";

// The lowest level that packs a tree of program files, texts and compressed data no
// larger than gzip at its default packs the same tree as one stream (bench/create_bench.py):
// each entry stands alone, without the context of the files before it.
constexpr int kLevel = 7;

struct TCreateOptions {
  std::string Archive;
  std::string Base;
  std::vector<std::string> Operands;
  int Jobs = 0;
  bool Strict = false;
  bool AddUninstaller = false;
};

TCreateOptions ParseOptions(const std::vector<std::string>& args) {
  TCreateOptions options;
  bool haveArchive = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "-C") {
      if (i + 1 >= args.size() || args[i + 1].empty()) throw EUsageError(kUsage);
      options.Base = args[++i];
    } else if (!optionsEnded && arg == "--jobs") {
      if (i + 1 >= args.size()) throw EUsageError(kUsage);
      options.Jobs = ParseJobs(args[++i], kUsage);
    } else if (!optionsEnded && arg == "--strict") {
      options.Strict = true;
    } else if (!optionsEnded && arg == "--add-uninstaller") {
      options.AddUninstaller = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      throw UnknownOption(arg, kUsage);
    } else if (!haveArchive) {
      options.Archive = arg;
      haveArchive = true;
    } else {
      options.Operands.push_back(arg);
    }
  }
  if (options.Operands.empty()) throw EUsageError(kUsage);
  return options;
}

// The package as the check sees it, from the files about to be packed.
std::optional<TPackageContents> ContentsToCheck(const std::vector<TPackSource>& sources) {
  TPackageContents contents;
  bool setupData = false;
  for (const TPackSource& source : sources) {
    contents.EntryNames.push_back(source.Name);
    if (!IsSetupDataName(source.Name)) continue;
    setupData = true;
    std::optional<std::string>& slot = source.Name == kNotesEntry      ? contents.Notes
                                       : source.Name == kSettingsEntry ? contents.Settings
                                                                       : contents.FileTable;
    slot = ReadFileBytes(source.FilePath);
  }
  // An archive without setup data is no package: nothing to check.
  if (!setupData) return std::nullopt;
  return contents;
}

// The uninstaller beside this zar, packed as the package's uninstall.exe at the top of
// the install directory.
TPackSource UninstallerSource(const std::vector<TPackSource>& sources) {
  for (const TPackSource& source : sources) {
    if (FoldCase(source.Name) == FoldCase(kUninstallerEntry))
      throw Exception("Cannot add the uninstaller: the package holds \"" + source.Path + "\" already");
  }
  const std::string zar = OwnProgramPath();
  const std::string program =
      JoinPath(ParentFolder(zar), std::string(kUninstallerProgram) + (BaseName(zar).ends_with(".exe") ? ".exe" : ""));
  if (zar.empty() || !FileExists(program))
    throw Exception("Cannot add the uninstaller: \"" + program + "\" is missing beside zar");
  return TPackSource{kUninstallerEntry, kUninstallerEntry, program, TReadOnlyFile(program).Size()};
}

// The uninstaller's window program, where one lies beside zar (a POSIX build with the
// window): the uninstaller beside it starts it when it is started without a terminal.
std::optional<TPackSource> UninstallWindowSource(const std::vector<TPackSource>& sources) {
  const std::string program = JoinPath(ParentFolder(OwnProgramPath()), kUninstallWindowProgram);
  if (!FileExists(program)) return std::nullopt;
  for (const TPackSource& source : sources) {
    if (FoldCase(source.Name) == FoldCase(kUninstallWindowEntry))
      throw Exception("Cannot add the uninstaller: the package holds \"" + source.Path + "\" already");
  }
  return TPackSource{kUninstallWindowEntry, kUninstallWindowEntry, program, TReadOnlyFile(program).Size()};
}

}  // namespace

int RunCreateCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) {
    std::cout << kUsage << '\n';
    return 0;
  }
  const TCreateOptions options = ParseOptions(args);
  std::vector<TPackSource> sources = CollectPackSources(options.Base, options.Operands, options.Archive);
  if (options.AddUninstaller) {
    sources.push_back(UninstallerSource(sources));
    if (std::optional<TPackSource> window = UninstallWindowSource(sources)) sources.push_back(std::move(*window));
  }

  // Checked before the long part, so that a package that would not install costs no wait.
  if (const std::optional<TPackageContents> contents = ContentsToCheck(sources)) {
    std::cout.flush();
    const TCheckTally tally = PrintFindings(std::cerr, CheckPackage(*contents), false);
    std::cerr.flush();
    if (tally.Errors > 0 || (options.Strict && tally.Warnings > 0)) {
      throw Exception("Not written: the package has " + TallyText(tally) +
                      (tally.Errors > 0 ? "" : " (--strict makes warnings errors)"));
    }
  }

  TArchiveWriter writer(kLevel);
  TConsoleProgress progress(std::cerr, StderrIsTerminal());
  TPackOptions pack;
  pack.Jobs = options.Jobs;
  pack.OnAdded = [&progress](int64_t done, int64_t total, const std::string& current) {
    progress.Update(done, total, current);
  };
  PackSources(writer, sources, pack);
  progress.Clear();
  writer.Save(options.Archive);
  return 0;
}

}  // namespace zar
