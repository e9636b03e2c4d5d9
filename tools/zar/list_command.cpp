/*
 * Lists an archive's table of contents, either as tab-separated lines taken from the entries alone
 * or, with -v, as a table whose sizes come from inflating each entry. RunListCommand parses the
 * arguments, opens the package file and wraps it in one read stream. That same stream is handed to
 * the reader's constructor and to each extraction, so one stream object serves both the table and
 * the entry data.
 */
#include "list_command.h"

#include <cstdio>
#include <iostream>

#include "formats/archive_reader.h"
#include "formats/carried_package.h"
#include "formats/file_read_stream.h"
#include "platform/read_only_file.h"
#include "printable.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr char kUsage[] = "usage: zar list [-v] ARCHIVE";

// The share that compression saved, as unzip -v shows it: "0%" for an empty entry.
std::string Saving(int64_t size, int64_t packed) {
  // The guard keeps an empty entry from dividing by zero. A packed size above the size gives a
  // negative saving: size 100, packed 120 prints "-20%".
  if (size <= 0) return "0%";
  const double saved = 100.0 * (1.0 - static_cast<double>(packed) / static_cast<double>(size));
  char text[32];
  std::snprintf(text, sizeof text, "%.0f%%", saved);
  return text;
}

std::string Row(const std::string& size, const std::string& packed, const std::string& saving,
                const std::string& digest, const std::string& rest) {
  char text[128];
  // Fixed widths line the columns up: the sizes are right-aligned in 12 and the saving in 6, and
  // the digest is left-aligned in 32. Name and path are appended outside the buffer, so any length
  // survives.
  std::snprintf(text, sizeof text, "%12s %12s %6s  %-32s  ", size.c_str(), packed.c_str(), saving.c_str(),
                digest.c_str());
  return text + rest + '\n';
}

void ListVerbose(TArchiveReader& reader, TStream& in) {
  std::cout << Row("Size", "Packed", "Saved", "MD5", "Name  Path");
  int64_t totalSize = 0, totalPacked = 0;
  for (int32_t i = 0; i < reader.Count(); ++i) {
    const TTOCEntry entry = reader.Entries(i);
    int64_t size = 0;
    // The size is counted from the bytes the sink receives, so each entry is fully inflated; an
    // error from the extraction is not caught here and ends the command.
    reader.ExtractToSink(i, in, [&size](const uint8_t*, size_t n) { size += static_cast<int64_t>(n); });
    totalSize += size;
    totalPacked += entry.CompressedSize;
    std::cout << Row(std::to_string(size), std::to_string(entry.CompressedSize), Saving(size, entry.CompressedSize),
                     DigestToHex(entry.Digest), PrintableText(entry.Name) + "  " + PrintableText(entry.Path));
  }
  // The totals row has an empty digest column and the entry count, singular or plural.
  std::cout << Row(std::to_string(totalSize), std::to_string(totalPacked), Saving(totalSize, totalPacked), "",
                   std::to_string(reader.Count()) + (reader.Count() == 1 ? " entry" : " entries"));
}

}  // namespace

int RunListCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) {
    std::cout << kUsage << '\n';
    return 0;
  }
  std::string archive;
  bool verbose = false;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // After "--" every argument, even one starting with "-", is taken as the archive name.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "-v") {
      verbose = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      throw UnknownOption(arg, kUsage);
    } else if (archive.empty() && !arg.empty()) {
      archive = arg;
    } else {
      throw EUsageError(kUsage);
    }
  }
  if (archive.empty()) throw EUsageError(kUsage);
  const TReadOnlyFile file = OpenPackageFile(archive);
  TFileReadStream in(file);
  TArchiveReader reader(&in);
  if (verbose) {
    ListVerbose(reader, in);
    return 0;
  }
  // The plain listing reads only the table, so no entry is inflated.
  for (int32_t i = 0; i < reader.Count(); ++i) {
    const TTOCEntry entry = reader.Entries(i);
    std::cout << i << '\t' << PrintableText(entry.Name) << '\t' << PrintableText(entry.Path) << '\t'
              << entry.CompressedSize << '\t' << DigestToHex(entry.Digest) << '\n';
  }
  return 0;
}

}  // namespace zar
