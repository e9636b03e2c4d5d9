#include "extract_command.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "console_progress.h"
#include "formats/archive_extractor.h"
#include "formats/archive_reader.h"
#include "formats/carried_package.h"
#include "formats/file_read_stream.h"
#include "formats/path_components.h"
#include "jobs_option.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/folder_tree.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"
#include "printable.h"
#include "package/install_dir_guard.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr const char* kUsage = "usage: zar extract ARCHIVE [-C DIR] [--jobs N] [NAME...]";

struct TExtractCommandOptions {
  std::string Archive;
  std::string Folder = ".";
  std::vector<std::string> Names;
  int Jobs = 0;
};

TExtractCommandOptions ParseOptions(const std::vector<std::string>& args) {
  TExtractCommandOptions options;
  bool haveArchive = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "-C") {
      if (i + 1 >= args.size() || args[i + 1].empty()) throw EUsageError(kUsage);
      options.Folder = args[++i];
    } else if (!optionsEnded && arg == "--jobs") {
      if (i + 1 >= args.size()) throw EUsageError(kUsage);
      options.Jobs = ParseJobs(args[++i], kUsage);
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      throw UnknownOption(arg, kUsage);
    } else if (!haveArchive) {
      options.Archive = arg;
      haveArchive = true;
    } else {
      options.Names.push_back(arg);
    }
  }
  if (!haveArchive) throw EUsageError(kUsage);
  return options;
}

// The folders and the file name that an entry name leads to below the target folder.
// "\" separates as "/" does (the packages are made for Windows); empty and "."
// components lead nowhere and are dropped.
std::vector<std::string> NameComponents(const std::string& name) {
  std::vector<std::string> parts;
  for (const std::string_view part : PathComponents(name)) {
    if (!part.empty() && part != ".") parts.emplace_back(part);
  }
  return parts;
}

// Refuses a name before anything is written, so that a hostile archive leaves no trace.
void CheckEntryName(const std::string& name) {
  if (EscapesFolder(name))
    throw Exception("Refused entry name \"" + name + "\": it leads outside the target folder");
  const std::string last = BaseName(name);
  if (last.empty() || last == ".")
    throw Exception("Refused entry name \"" + name + "\": it names no file");
}

std::vector<int32_t> SelectEntries(const TArchiveReader& reader, const TExtractCommandOptions& options) {
  std::vector<int32_t> selected;
  std::vector<bool> found(options.Names.size(), false);
  for (int32_t i = 0; i < reader.Count(); ++i) {
    if (options.Names.empty()) {
      selected.push_back(i);
      continue;
    }
    const std::string name = reader.Entries(i).Name;
    const auto it = std::find(options.Names.begin(), options.Names.end(), name);
    if (it == options.Names.end()) continue;
    selected.push_back(i);
    for (size_t k = 0; k < options.Names.size(); ++k) {
      if (options.Names[k] == name) found[k] = true;
    }
  }
  for (size_t k = 0; k < options.Names.size(); ++k) {
    if (!found[k]) throw Exception("No entry named \"" + options.Names[k] + "\" in \"" + options.Archive + "\"");
  }
  return selected;
}

void MakeFolder(const std::string& folder) {
  if (!ForceDirectories(folder)) throw Exception("Cannot create folder \"" + folder + "\"");
}

}  // namespace

int RunExtractCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) {
    std::cout << kUsage << '\n';
    return 0;
  }
  const TExtractCommandOptions options = ParseOptions(args);
  const TReadOnlyFile file = OpenPackageFile(options.Archive);
  TFileReadStream in(file);
  TArchiveReader reader(&in, TEntryPaths::Dropped);
  const std::vector<int32_t> selected = SelectEntries(reader, options);
  // A folder of the target that is a link would carry entries elsewhere: refused as the
  // install refuses it, before anything is written. The target folder itself may be one.
  TLinkedFolderCheck links(options.Folder);
  for (const int32_t i : selected) {
    const std::string name = reader.Entries(i).Name;
    CheckEntryName(name);
    links.Refuse(ParentFolder(ToNativeSeparators(name)));
  }

  MakeFolder(options.Folder);
  // Every folder is made before the first file is written, level by level from the target
  // folder's handle: a file whose name a folder needs fails as a file, whatever its place.
  // The run opens them again: the folders held here are let go before it starts.
  auto folders = std::make_optional<TFolderTree>(options.Folder);
  // Each entry is checked against its digest before any byte of it is under its name: a
  // damaged entry never leaves a half file.
  std::vector<TExtractJob> jobs;
  jobs.reserve(selected.size());
  for (const int32_t i : selected) {
    // Paths stay UTF-8 texts joined by the platform layer: a std::filesystem::path made
    // from a narrow text would read it in the ANSI code page on Windows.
    std::string target = options.Folder;
    const std::vector<std::string> parts = NameComponents(reader.Entries(i).Name);
    std::string relative;
    for (size_t p = 0; p < parts.size(); ++p) {
      target = JoinPath(target, parts[p]);
      if (p + 1 < parts.size()) relative = relative.empty() ? parts[p] : JoinPath(relative, parts[p]);
    }
    try {
      folders->Folder(relative, true);
    } catch (const EInOutError&) {
      throw Exception("Cannot create folder \"" + ParentFolder(target) + "\"");
    }
    jobs.push_back({i, target});
  }
  folders.reset();
  TByteProgress bytes(reader, jobs);
  TConsoleProgress progress(std::cerr, StderrIsTerminal());
  TExtractOptions extract;
  extract.Jobs = options.Jobs;
  // Folders are made and opened below the target folder's handle, never through a link.
  extract.Root = options.Folder;
  extract.MakeFolders = true;
  extract.OnPlaced = [&](size_t k, int64_t) {
    const std::string name = reader.Entries(jobs[k].Index).Name;
    progress.Clear();
    std::cout << PrintableText(name) << '\n';
    progress.Update(bytes.Placed(k), bytes.Total(), name);
  };
  extract.OnProgress = [&](size_t k, int64_t consumed) {
    progress.Update(bytes.During(k, consumed), bytes.Total(), reader.Entries(jobs[k].Index).Name);
  };
  ExtractEntries(reader, file, jobs, extract);
  return 0;
}

}  // namespace zar
