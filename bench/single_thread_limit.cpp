// The single-thread limit of unpacking a package: every entry read as zar reads it (one
// read-ahead window for entries side by side), inflated with the same inflater, hashed
// with MD5 and written to a plain file in its folder, with nothing else (no temporary names, no renames, no checks of names or folders, no digest
// comparison, no journal, log or record). Each folder is made once and held open, and
// files are created relative to it: the cheapest way to put files into many folders.
// With --flat every file goes into OUTDIR itself under its number, as the limit once did;
// on ext4 that is cheaper than the same files spread over their folders.
// install_bench.py compares `zar extract --jobs 1` and `zar install --jobs 1` with it.
//
//   zar_limit [--flat] PACKAGE OUTDIR

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "formats/archive_reader.h"
#include "formats/file_read_stream.h"
#include "formats/inflate_chunks.h"
#include "formats/stream_digest.h"
#include "platform/memory_reuse.h"
#include "platform/read_only_file.h"

namespace {

// The folders below OUTDIR, made and opened once each; closed with the process.
class TFolders {
 public:
  explicit TFolders(const std::string& root) : root_(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (root_ < 0) throw std::runtime_error("cannot open " + root);
  }
  // The folder of the entry path ("\" or "/" separated) and the file's name in it.
  int Of(const std::string& path, std::string& name) {
    int parent = root_;
    std::string key;
    size_t start = 0;
    for (size_t at = 0; at < path.size(); ++at) {
      if (path[at] != '\\' && path[at] != '/') continue;
      const std::string level = path.substr(start, at - start);
      start = at + 1;
      if (level.empty()) continue;
      key += '/';
      key += level;
      auto found = open_.find(key);
      if (found == open_.end()) {
        if (::mkdirat(parent, level.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error("cannot make " + key);
        const int fd = ::openat(parent, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot open " + key);
        found = open_.emplace(key, fd).first;
      }
      parent = found->second;
    }
    name = path.substr(start);
    return parent;
  }

 private:
  int root_;
  std::unordered_map<std::string, int> open_;
};

}  // namespace

int main(int argc, char** argv) {
  // As zar does: a fault costs tens of microseconds on a virtual machine.
  zar::KeepFreedMemory();
  const bool flat = argc == 4 && std::strcmp(argv[1], "--flat") == 0;
  if (argc != 3 && !flat) {
    std::fprintf(stderr, "usage: zar_limit [--flat] PACKAGE OUTDIR\n");
    return 2;
  }
  const std::string package = argv[argc - 2];
  const std::string out = argv[argc - 1];
  try {
    const zar::TReadOnlyFile file(package);
    zar::TFileReadStream in(file, zar::TFileReadStream::kEntriesReadAhead);
    zar::TArchiveReader reader(&in);
    TFolders folders(out);
    for (int32_t i = 0; i < reader.Count(); ++i) {
      const zar::TTOCEntry entry = reader.Entries(i);
      std::string name;
      const int folder = flat ? AT_FDCWD : folders.Of(entry.Path, name);
      if (flat) name = out + "/" + std::to_string(i);
      const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) throw std::runtime_error("cannot create " + entry.Path);
      zar::TMd5 md5;
      in.SetPosition(entry.Position);
      zar::InflateChunks(in, entry.CompressedSize, [&](const uint8_t* data, size_t size) {
        md5.Update(data, size);
        if (::write(fd, data, size) != static_cast<ssize_t>(size)) throw std::runtime_error("cannot write " + entry.Path);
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
