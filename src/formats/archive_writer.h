#pragma once
// Writer of package archives that TArchiveReader accepts: entries compressed one by one,
// stored back to back in the order they were added.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/stream_digest.h"

namespace zar {

// An entry's compressed bytes and the digest of its content.
struct TPackedEntry {
  std::string Packed;
  TDigest Digest;
};

// Compresses content at the given zlib level; safe to call on several threads at once.
TPackedEntry PackEntry(std::string_view content, int level);

class TArchiveWriter {
 public:
  // level: zlib compression level, 0..9 (or -1 for zlib's default).
  explicit TArchiveWriter(int level = 9) : level_(level) {}
  int Level() const { return level_; }

  // Adds an entry; names hold no 0 byte (Exception otherwise).
  void Add(const std::string& name, const std::string& path, std::string_view content);
  // Adds the file at filePath, read whole; EInOutError when it cannot be read.
  void AddFile(const std::string& name, const std::string& path, const std::string& filePath);
  // Adds an entry compressed beforehand (on another thread, say) by PackEntry.
  void AddPacked(const std::string& name, const std::string& path, TPackedEntry packed);

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  // The whole archive: header, compressed table, data area.
  std::string Bytes() const;
  // Writes the archive to a temporary file beside path and renames it into place.
  void Save(const std::string& path) const;

 private:
  struct TPending {
    std::string Name;
    std::string Path;
    int64_t Offset;
    std::string Packed;
    TDigest Digest;
  };
  // The header and the compressed table: what precedes the data area.
  std::string Head() const;

  std::vector<TPending> entries_;
  int64_t dataSize_ = 0;
  int level_;
};

// One zlib stream (RFC 1950) of data at the given level.
std::string ZlibCompress(std::string_view data, int level = 9);

}  // namespace zar
