#pragma once
// Builds archives field by field, so tests can make the damaged and hostile ones that
// TArchiveWriter never writes.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formats/archive_header.h"
#include "formats/archive_writer.h"
#include "formats/stream_digest.h"

namespace zar::testing {

struct TRawEntry {
  std::string Name;
  std::string Path;
  int64_t Position = 0;  // within the data area
  int64_t CompressedSize = 0;
  TDigest Digest{};
};

inline std::string EncodeTable(const std::vector<TRawEntry>& entries) {
  std::string table;
  for (const TRawEntry& e : entries) AppendTableEntry(table, e.Name, e.Path, e.Position, e.CompressedSize, e.Digest);
  return table;
}

// Header + a table compressed already, whose inflated bytes have the digest tocDigest, +
// data area; tocLength overrides the stored length when not -1. For tables too large to
// hold inflated.
inline std::string RawArchiveAround(std::string_view packedTable, const TDigest& tocDigest,
                                    std::string_view dataArea = {}, int64_t tocLength = -1) {
  TArchiveHeader header;
  std::memcpy(header.Signature, "ZAR", 4);
  header.TOCLength = tocLength == -1 ? static_cast<int64_t>(packedTable.size()) : tocLength;
  header.TOCDigest = tocDigest;
  uint8_t raw[kHeaderSize];
  EncodeHeader(header, raw);
  return std::string(reinterpret_cast<const char*>(raw), sizeof raw) + std::string(packedTable) + std::string(dataArea);
}

// Header + compressed table + data area. The table digest is the one of table unless
// the caller passes another; tocLength overrides the stored length when not -1.
inline std::string BuildRawArchive(std::string_view table, std::string_view dataArea, int64_t tocLength = -1,
                                   const TDigest* tocDigest = nullptr) {
  return RawArchiveAround(ZlibCompress(table), tocDigest != nullptr ? *tocDigest : BytesDigest(table), dataArea,
                          tocLength);
}

// One entry whose compressed bytes are packed, described honestly.
inline TRawEntry EntryFor(const std::string& name, std::string_view content, std::string_view packed,
                          int64_t position = 0) {
  return TRawEntry{name, "", position, static_cast<int64_t>(packed.size()), BytesDigest(content)};
}

}  // namespace zar::testing
