/*
 * Reads every entry of the package archive, discarding what is inflated, to show that it can be
 * read in full. Progress counts compressed bytes, both between entries and during each one. A stop
 * request ends the check quietly, while archive and read errors become run-failure exceptions that
 * name the entry.
 */
#include "package/package_integrity.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "formats/archive_extractor.h"
#include "formats/archive_reader.h"
#include "formats/carried_package.h"
#include "formats/file_read_stream.h"
#include "platform/errors.h"
#include "platform/read_only_file.h"
#include "package/run_messages.h"

namespace zar {

namespace {

// Unwinds out of an entry being inflated when the user ends the program.
struct TStopped {};

// A negative size counts as zero, so the total and the progress never go backwards.
int64_t CountedSize(const TTOCEntry& entry) { return std::max<int64_t>(entry.CompressedSize, 0); }

}  // namespace

void CheckPackageEntries(const std::string& package, const TEntryCheckReport& report) {
  const TReadOnlyFile file = OpenPackageFile(package);
  TFileReadStream in(file);
  TArchiveReader reader(&in, TEntryPaths::Dropped);
  // A hostile table may claim any size: the sum stops at INT64_MAX.
  int64_t total = 0;
  for (int32_t i = 0; i < reader.Count(); ++i)
    total += std::min(CountedSize(reader.Entries(i)), std::numeric_limits<int64_t>::max() - total);
  const auto show = [&report, total](int64_t done) {
    if (report.Progress) report.Progress(done, total);
  };
  const auto stopRequested = [&report] { return report.StopRequested && report.StopRequested(); };
  show(0);
  int64_t before = 0;  // the bytes of the entries already read
  try {
    for (int32_t i = 0; i < reader.Count(); ++i) {
      if (stopRequested()) return;
      const TTOCEntry entry = reader.Entries(i);
      const int64_t size = CountedSize(entry);
      try {
        // The sink drops every inflated block, since only the reading itself is checked.
        reader.ExtractToSink(i, in, [](const uint8_t*, size_t) {}, [&](int64_t consumed) {
          if (stopRequested()) throw TStopped{};
          // Keeps the shown progress within this entry: with size 100, a consumed count of 150
          // shows before + 100.
          show(before + std::clamp<int64_t>(consumed, 0, size));
        });
      } catch (const EArchiveError& error) {
        throw Exception(RunFailureText(EEntryError(entry.Name, error.what())));
      } catch (const EReadError& error) {
        throw Exception(RunFailureText(EEntryError(entry.Name, error.what())));
      }
      before += std::min(size, std::numeric_limits<int64_t>::max() - before);
      show(before);
    }
  } catch (const TStopped&) {
  } catch (const EInOutError& error) {
    throw Exception(RunFailureText(error));
  }
}

}  // namespace zar
