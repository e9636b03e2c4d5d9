#include "bundle_command.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/carried_package.h"
#include "formats/file_read_stream.h"
#include "formats/stream_digest.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/read_only_file.h"
#include "usage_error.h"

namespace zar {

namespace {

constexpr char kUsage[] = "usage: zar bundle SETUP ARCHIVE OUTPUT";

// Copies every byte of from into to a piece at a time, each piece also into md5 when given.
void CopyInto(const TReadOnlyFile& from, TAtomicFile& to, TMd5* md5) {
  std::vector<char> buffer(1 << 20);
  for (int64_t done = 0; done < from.Size();) {
    const int64_t piece = std::min<int64_t>(static_cast<int64_t>(buffer.size()), from.Size() - done);
    from.ReadAt(done, buffer.data(), piece);
    if (md5 != nullptr) md5->Update(buffer.data(), static_cast<size_t>(piece));
    to.Write({buffer.data(), static_cast<size_t>(piece)});
    done += piece;
  }
}

}  // namespace

int RunBundleCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) {
    std::cout << kUsage << '\n';
    return 0;
  }
  for (const std::string& arg : args)
    if (arg.size() > 1 && arg[0] == '-') throw UnknownOption(arg, kUsage);
  if (args.size() != 3) throw EUsageError(kUsage);
  const std::string& setupPath = args[0];
  const std::string& archivePath = args[1];
  const std::string& outputPath = args[2];

  const TReadOnlyFile setup(setupPath);
  if (FindCarriedPackage(setup))
    throw Exception("Cannot bundle \"" + setupPath + "\": it carries a package already; bundle the setup program itself");
  // A signature covers the bytes before it: one appended after it would be no part of
  // what was signed, and the signature would no longer verify.
  if (SignatureStart(setup))
    throw Exception("Cannot bundle \"" + setupPath + "\": it is signed; bundle the unsigned program, then sign the result");

  const TReadOnlyFile archive(archivePath);
  {
    // What the setup program would refuse at its start is refused here, before anything is
    // written: the header and the table of contents.
    TFileReadStream in(archive);
    try {
      TArchiveReader reader(&in, TEntryPaths::Dropped);
    } catch (const std::exception& error) {
      throw Exception("Cannot bundle \"" + archivePath + "\": " + error.what());
    }
  }

  TWriteOptions options;
  options.Executable = true;
  TAtomicFile output(outputPath, options);
  CopyInto(setup, output, nullptr);
  TMd5 md5;
  CopyInto(archive, output, &md5);
  output.Write(CarriedPackageTrailer(setup.Size(), archive.Size(), md5.Final()));
  output.Commit();
  return 0;
}

}  // namespace zar
