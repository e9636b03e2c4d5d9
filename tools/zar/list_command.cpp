#include "list_command.h"

#include <iostream>

#include "formats/archive_reader.h"
#include "formats/file_read_stream.h"
#include "platform/read_only_file.h"
#include "printable.h"
#include "usage_error.h"

namespace zar {

int RunListCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) throw EUsageError("usage: zar list ARCHIVE");
  const TReadOnlyFile file(args[0]);
  TFileReadStream in(file);
  TArchiveReader reader(&in);
  for (int32_t i = 0; i < reader.Count(); ++i) {
    const TTOCEntry entry = reader.Entries(i);
    std::cout << i << '\t' << PrintableText(entry.Name) << '\t' << PrintableText(entry.Path) << '\t'
              << entry.CompressedSize << '\t' << DigestToHex(entry.Digest) << '\n';
  }
  return 0;
}

}  // namespace zar
