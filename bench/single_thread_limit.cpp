// The single-thread limit of unpacking a package: every entry read, inflated with the
// same inflater, hashed with MD5 and written to a plain file, with nothing else (no
// temporary names, no renames, no checks of names or folders, no digest comparison).
// install_bench.py compares `zar extract --jobs 1` and `zar install --jobs 1` with it.
//
//   zar_limit PACKAGE OUTDIR

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "formats/archive_reader.h"
#include "formats/file_read_stream.h"
#include "formats/inflate_chunks.h"
#include "formats/stream_digest.h"
#include "platform/read_only_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zar_limit PACKAGE OUTDIR\n");
    return 2;
  }
  try {
    const zar::TReadOnlyFile file(argv[1]);
    zar::TFileReadStream in(file);
    zar::TArchiveReader reader(&in);
    for (int32_t i = 0; i < reader.Count(); ++i) {
      const zar::TTOCEntry entry = reader.Entries(i);
      const std::string path = std::string(argv[2]) + "/" + std::to_string(i);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) throw std::runtime_error("cannot create " + path);
      zar::TMd5 md5;
      in.SetPosition(entry.Position);
      zar::InflateChunks(in, entry.CompressedSize, [&](const uint8_t* data, size_t size) {
        md5.Update(data, size);
        if (::write(fd, data, size) != static_cast<ssize_t>(size)) throw std::runtime_error("cannot write " + path);
      });
      md5.Final();
      ::close(fd);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
