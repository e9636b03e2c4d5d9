/*
 * Parses a list of option and value pairs, --dir and --jobs only, into TDirOptions.
 */
#include "dir_options.h"

#include "jobs_option.h"
#include "usage_error.h"

namespace zar {

TDirOptions ParseDirOptions(const std::vector<std::string>& args, const char* usage) {
  TDirOptions options;
  bool haveDir = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Any operand or other option fails; an unknown one starting with - is named in its error.
    if (option != "--dir" && option != "--jobs") {
      if (option.size() > 1 && option[0] == '-') throw UnknownOption(option, usage);
      throw EUsageError(usage);
    }
    if (i + 1 >= args.size()) throw EUsageError(usage);
    const std::string& value = args[++i];
    if (option == "--jobs") {
      options.Jobs = ParseJobs(value, usage);
    } else {
      // A second --dir fails; repeated --jobs take the last value.
      if (haveDir || value.empty()) throw EUsageError(usage);
      options.Dir = value;
      haveDir = true;
    }
  }
  if (!haveDir) throw EUsageError(usage);
  return options;
}

}  // namespace zar
