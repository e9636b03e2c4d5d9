#include "list_command.h"

#include <iostream>

#include "formats/archive_reader.h"
#include "formats/mapped_file_stream.h"
#include "printable.h"
#include "usage_error.h"

namespace zar {

int RunListCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) throw EUsageError("usage: zar list ARCHIVE");
  TMappedFileStream in(args[0]);
  TArchiveReader reader(&in);
  for (int32_t i = 0; i < reader.Count(); ++i) {
    const TTOCEntry entry = reader.Entries(i);
    std::cout << i << '\t' << PrintableText(entry.Name) << '\t' << PrintableText(entry.Path) << '\t'
              << entry.CompressedSize << '\t' << DigestToHex(entry.Digest) << '\n';
  }
  return 0;
}

}  // namespace zar
