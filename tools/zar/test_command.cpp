/*
 * Inflates and verifies every entry of an archive, counting and reporting each failure instead of
 * stopping at the first one.
 */
#include "test_command.h"

#include <exception>
#include <iostream>
#include <new>

#include "formats/archive_reader.h"
#include "formats/carried_package.h"
#include "formats/file_read_stream.h"
#include "platform/read_only_file.h"
#include "printable.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr char kUsage[] = "usage: zar test ARCHIVE";

}  // namespace

int RunTestCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) {
    std::cout << kUsage << '\n';
    return 0;
  }
  // The command needs exactly one argument; a lone "-" is taken as the archive name.
  if (args.size() != 1) throw EUsageError(kUsage);
  if (args[0].size() > 1 && args[0][0] == '-') throw UnknownOption(args[0], kUsage);
  const TReadOnlyFile file = OpenPackageFile(args[0]);
  TFileReadStream in(file);
  TArchiveReader reader(&in, TEntryPaths::Dropped);
  int32_t damaged = 0;
  // The inflated bytes only feed the digest: an entry of any size costs no memory.
  for (int32_t i = 0; i < reader.Count(); ++i) {
    try {
      reader.ExtractToSink(i, in, [](const uint8_t*, size_t) {});
    } catch (const std::bad_alloc&) {
      // Running out of memory is not counted as damage: it is rethrown so that main reports it.
      throw;
    } catch (const std::exception& e) {
      ++damaged;
      // Flushing stdout before each stderr line keeps both streams in order when they share a
      // terminal or file.
      std::cout.flush();
      std::cerr << "entry " << i << " \"" << PrintableText(reader.Entries(i).Name) << "\": " << PrintableText(e.what())
                << std::endl;
    }
  }
  if (damaged > 0) {
    std::cerr << damaged << " of " << reader.Count() << (reader.Count() == 1 ? " entry" : " entries") << " damaged"
              << std::endl;
    return 1;
  }
  // The count is followed by "entry verified" for one entry and "entries verified" otherwise.
  std::cout << reader.Count() << (reader.Count() == 1 ? " entry verified" : " entries verified") << '\n';
  return 0;
}

}  // namespace zar
