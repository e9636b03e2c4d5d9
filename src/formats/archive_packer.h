#pragma once
// Packing many files into an archive on several threads: each file is read and
// compressed on a worker (DeflateFast; content that does not shrink is stored), and the
// entries are added in the order given.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/archive_writer.h"

namespace zar {

struct TPackSource {
  std::string Name;      // the entry's name
  std::string Path;      // the entry's path
  std::string FilePath;  // where the content is read from
  int64_t Size = 0;      // the expected size, for progress only
};

struct TPackOptions {
  // Threads that compress; 0: one per hardware thread.
  int Jobs = 0;
  // Told on the calling thread, after each entry is added: bytes of content done, the sum
  // of the sources' sizes, and the entry's path.
  std::function<void(int64_t done, int64_t total, const std::string& current)> OnAdded = {};
};

// Adds every source to writer at the writer's level, in order. The first failure in
// that order (EInOutError of a file that cannot be read) propagates once the workers
// stopped; the entries before it stay added.
void PackSources(TArchiveWriter& writer, const std::vector<TPackSource>& sources, const TPackOptions& options = {});

}  // namespace zar
