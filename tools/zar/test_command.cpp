#include "test_command.h"

#include <iostream>

#include "file_stream.h"
#include "formats/archive_reader.h"
#include "formats/mapped_file_stream.h"
#include "usage_error.h"

namespace zar {

int RunTestCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) throw EUsageError("usage: zar test ARCHIVE");
  TMappedFileStream in(args[0]);
  TArchiveReader reader(&in);
  // An entry may inflate to far more than memory holds: it goes to an unnamed scratch
  // file, reused for every entry.
  TFileStream scratch;
  for (int32_t i = 0; i < reader.Count(); ++i) reader.ExtractToStream(i, &scratch);
  std::cout << reader.Count() << (reader.Count() == 1 ? " entry verified" : " entries verified") << '\n';
  return 0;
}

}  // namespace zar
