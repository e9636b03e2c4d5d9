#include "create_command.h"

#include <iostream>

#include "formats/archive_writer.h"
#include "platform/paths.h"
#include "usage_error.h"

namespace zar {

int RunCreateCommand(const std::vector<std::string>& args) {
  if (args.size() < 2) throw EUsageError("usage: zar create ARCHIVE FILE...");
  TArchiveWriter writer;
  for (size_t i = 1; i < args.size(); ++i) writer.AddFile(BaseName(args[i]), args[i], args[i]);
  writer.Save(args[0]);
  return 0;
}

}  // namespace zar
