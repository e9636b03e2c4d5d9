#include "test_command.h"

#include <iostream>

#include "formats/archive_extractor.h"
#include "formats/archive_reader.h"
#include "formats/file_read_stream.h"
#include "platform/read_only_file.h"
#include "usage_error.h"

namespace zar {

int RunTestCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) throw EUsageError("usage: zar test ARCHIVE");
  const TReadOnlyFile file(args[0]);
  TFileReadStream in(file);
  TArchiveReader reader(&in);
  // The inflated bytes only feed the digest: an entry of any size costs no memory.
  for (int32_t i = 0; i < reader.Count(); ++i) {
    try {
      reader.ExtractToSink(i, in, [](const uint8_t*, size_t) {});
    } catch (const EArchiveError& error) {
      throw EEntryError(reader.Entries(i).Name, error.what());
    } catch (const EReadError& error) {
      throw EEntryError(reader.Entries(i).Name, error.what());
    }
  }
  std::cout << reader.Count() << (reader.Count() == 1 ? " entry verified" : " entries verified") << '\n';
  return 0;
}

}  // namespace zar
