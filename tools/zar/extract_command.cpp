#include "extract_command.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <system_error>

#include "file_stream.h"
#include "formats/archive_reader.h"
#include "formats/errors.h"
#include "formats/file_io.h"
#include "formats/mapped_file_stream.h"
#include "formats/safe_path.h"
#include "printable.h"
#include "usage_error.h"

namespace zar {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: zar extract ARCHIVE [-C DIR] [NAME...]";

struct TExtractOptions {
  std::string Archive;
  std::string Folder = ".";
  std::vector<std::string> Names;
};

TExtractOptions ParseOptions(const std::vector<std::string>& args) {
  TExtractOptions options;
  bool haveArchive = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "-C") {
      if (i + 1 >= args.size() || args[i + 1].empty()) throw EUsageError(kUsage);
      options.Folder = args[++i];
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      throw EUsageError(kUsage);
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
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

// Refuses a name before anything is written, so that a hostile archive leaves no trace.
void CheckEntryName(const std::string& name) {
  if (EscapesFolder(name))
    throw Exception("Refused entry name \"" + name + "\": it leads outside the target folder");
  const size_t separator = name.find_last_of("\\/");
  const std::string last = separator == std::string::npos ? name : name.substr(separator + 1);
  if (last.empty() || last == ".")
    throw Exception("Refused entry name \"" + name + "\": it names no file");
}

std::vector<int32_t> SelectEntries(const TArchiveReader& reader, const TExtractOptions& options) {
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

void MakeFolder(const fs::path& folder) {
  if (!ForceDirectories(folder.string())) throw EInOutError("Cannot create folder \"" + folder.string() + "\"");
}

// Removes a half-written temporary file unless it was renamed into place.
class TTempFileGuard {
 public:
  explicit TTempFileGuard(fs::path path) : path_(std::move(path)) {}
  ~TTempFileGuard() {
    std::error_code ignored;
    if (!done_) fs::remove(path_, ignored);
  }
  TTempFileGuard(const TTempFileGuard&) = delete;
  TTempFileGuard& operator=(const TTempFileGuard&) = delete;
  void Done() { done_ = true; }

 private:
  fs::path path_;
  bool done_ = false;
};

// Inflates entry i beside target under a temporary name and renames it into place once
// its digest matched, so a damaged entry never leaves a half file under its own name.
void ExtractEntry(TArchiveReader& reader, int32_t i, const fs::path& target) {
  static std::mt19937_64 random{std::random_device{}()};
  fs::path temp;
  std::unique_ptr<TFileStream> out;
  for (int attempt = 0;; ++attempt) {
    temp = target;
    temp += ".zar-" + std::to_string(random() % 100000000) + ".tmp";
    try {
      out = std::make_unique<TFileStream>(temp.string());
      break;
    } catch (const EInOutError&) {
      std::error_code ignored;
      if (attempt >= 8 || !fs::exists(fs::symlink_status(temp, ignored))) throw;
    }
  }
  TTempFileGuard guard(temp);
  reader.ExtractToStream(i, out.get());
  out->Close();
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) throw EInOutError("Cannot write file \"" + target.string() + "\": " + ec.message());
  guard.Done();
}

}  // namespace

int RunExtractCommand(const std::vector<std::string>& args) {
  const TExtractOptions options = ParseOptions(args);
  TMappedFileStream in(options.Archive);
  TArchiveReader reader(&in);
  const std::vector<int32_t> selected = SelectEntries(reader, options);
  for (const int32_t i : selected) CheckEntryName(reader.Entries(i).Name);

  const fs::path folder(options.Folder);
  MakeFolder(folder);
  for (const int32_t i : selected) {
    const std::string name = reader.Entries(i).Name;
    fs::path target = folder;
    for (const std::string& part : NameComponents(name)) target /= part;
    MakeFolder(target.parent_path());
    ExtractEntry(reader, i, target);
    std::cout << PrintableText(name) << '\n';
  }
  return 0;
}

}  // namespace zar
