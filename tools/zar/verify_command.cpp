/*
 * Compares an installed folder with its install record. It reads the record, gets one state per
 * recorded file and prints each difference, then lists the files on disk that the record lacks.
 * The three counts decide both the summary line and the exit code.
 */
#include "verify_command.h"

#include <iostream>

#include "dir_options.h"
#include "platform/errors.h"
#include "printable.h"
#include "installed/install_record.h"
#include "installed/install_verify.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr char kUsage[] = "usage: zar verify --dir DIR [--jobs N]";

}  // namespace

int RunVerifyCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) {
    std::cout << kUsage << '\n';
    return 0;
  }
  const TDirOptions options = ParseDirOptions(args, kUsage);
  // A folder without a record throws rather than reporting every file as missing.
  const std::optional<TInstallRecord> record = ReadInstallRecord(options.Dir);
  if (!record) throw Exception("No install record in \"" + options.Dir + "\"");
  const std::vector<TFileState> states = CheckRecordedFiles(options.Dir, *record, options.Jobs);
  size_t changed = 0;
  size_t missing = 0;
  for (size_t i = 0; i < states.size(); ++i) {
    // states[i] is read as the state of record->Files[i], so the loop depends on one state per
    // recorded file, in record order.
    const std::string path = PrintableText(record->Files[i].Path);
    switch (states[i]) {
      case TFileState::Unchanged:
        break;
      case TFileState::Changed:
      case TFileState::Unsafe:
        // A path that leads elsewhere cannot be the file the install wrote there.
        ++changed;
        std::cout << "changed: " << path << '\n';
        break;
      case TFileState::Missing:
        ++missing;
        std::cout << "missing: " << path << '\n';
        break;
    }
  }
  const std::vector<std::string> added = UnrecordedFiles(options.Dir, *record);
  for (const std::string& path : added) std::cout << "added: " << PrintableText(path) << '\n';
  const size_t files = states.size();
  // Added files count as differences too. With 5 recorded files unchanged and 1 added, the summary
  // reads "0 changed, 0 missing, 1 added of 5 recorded files" and the command returns 1.
  if (changed + missing + added.size() == 0) {
    std::cout << files << (files == 1 ? " file matches" : " files match") << " the install record\n";
    return 0;
  }
  std::cout << changed << " changed, " << missing << " missing, " << added.size() << " added of " << files
            << (files == 1 ? " recorded file\n" : " recorded files\n");
  return 1;
}

}  // namespace zar
