/*
 * Builds package archives: each added entry is compressed to its own zlib stream and its content
 * digested, then held until Bytes or Save lays out the header, the compressed table of contents
 * and the entries' streams back to back in adding order. AddPacked gives each entry its data-area
 * offset from the running dataSize_, and Head writes the table from those offsets, so every entry
 * is added before the archive is produced.
 */
#include "formats/archive_writer.h"

#include <zlib.h>

#include <cstring>

#include "formats/archive_header.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace zar {

namespace {

// Ends the deflate stream on every way out.
class TDeflater {
 public:
  explicit TDeflater(int level) {
    if (deflateInit(&z_, level) != Z_OK) throw Exception("ZLib: cannot initialise deflate");
  }
  ~TDeflater() { deflateEnd(&z_); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
  z_stream& operator*() { return z_; }

 private:
  z_stream z_{};
};

}  // namespace

std::string ZlibCompress(std::string_view data, int level) {
  TDeflater deflater(level);
  z_stream& z = *deflater;
  std::string out;
  // Output passes through a 64 KiB buffer reused on each round; only the part deflate filled, its
  // size minus avail_out, is appended.
  char buffer[1 << 16];
  const auto* next = reinterpret_cast<const Bytef*>(data.data());
  size_t left = data.size();
  int result = Z_OK;
  do {
    // avail_in is 32 bits wide: feed large inputs in slices.
    if (z.avail_in == 0 && left > 0) {
      // At most 1 GiB per slice: a 3 GiB input is handed over as three slices, and Z_FINISH is
      // asked only once the last one is.
      const auto slice = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
      z.next_in = const_cast<Bytef*>(next);
      z.avail_in = slice;
      next += slice;
      left -= slice;
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    result = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (result != Z_STREAM_END && result != Z_STREAM_ERROR);
  if (result != Z_STREAM_END) throw Exception("ZLib: deflate failed");
  return out;
}

TPackedEntry PackEntry(std::string_view content, int level) { return {ZlibCompress(content, level), BytesDigest(content)}; }

void TArchiveWriter::Add(const std::string& name, const std::string& path, std::string_view content) {
  AddPacked(name, path, PackEntry(content, level_));
}

void TArchiveWriter::AddPacked(const std::string& name, const std::string& path, TPackedEntry packed) {
  // The table ends name and path each with a 0 byte, so one inside either would split the entry
  // when the table is read.
  if (name.find('\0') != std::string::npos || path.find('\0') != std::string::npos)
    throw Exception("Entry names and paths cannot hold a zero byte: \"" + name + "\"");
  // Offsets count from the data area's start: entries packing to 100 and 50 bytes get offsets 0
  // and 100.
  TPending entry{name, path, dataSize_, std::move(packed.Packed), packed.Digest};
  dataSize_ += static_cast<int64_t>(entry.Packed.size());
  entries_.push_back(std::move(entry));
}

void TArchiveWriter::AddFile(const std::string& name, const std::string& path, const std::string& filePath) {
  Add(name, path, ReadFileBytes(filePath));
}

std::string TArchiveWriter::Head() const {
  std::string table;
  for (const TPending& e : entries_)
    AppendTableEntry(table, e.Name, e.Path, e.Offset, static_cast<int64_t>(e.Packed.size()), e.Digest);
  const std::string packedTable = ZlibCompress(table, level_);

  TArchiveHeader header;
  std::memcpy(header.Signature, "ZAR", 4);
  header.HeaderWord1 = 1;  // format version, for tools; the reader ignores it
  header.TOCLength = static_cast<int64_t>(packedTable.size());
  // TOCLength is the compressed table's size, but the digest is of the uncompressed table, which
  // the reader checks after inflating it.
  header.TOCDigest = BytesDigest(table);
  uint8_t raw[kHeaderSize];
  EncodeHeader(header, raw);

  std::string out(reinterpret_cast<const char*>(raw), sizeof raw);
  out += packedTable;
  return out;
}

std::string TArchiveWriter::Bytes() const {
  std::string out = Head();
  out.reserve(out.size() + static_cast<size_t>(dataSize_));
  for (const TPending& e : entries_) out += e.Packed;
  return out;
}

// Piece by piece: the compressed data is held once, not copied into one more buffer.
void TArchiveWriter::Save(const std::string& path) const {
  TAtomicFile file(path);
  file.Write(Head());
  for (const TPending& e : entries_) file.Write(e.Packed);
  file.Commit();
}

}  // namespace zar
