#pragma once
// The 40-byte archive header and its little-endian encoding.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/stream_digest.h"

namespace zar {

inline constexpr int64_t kHeaderSize = 40;

struct TArchiveHeader {
  uint8_t Signature[4] = {0, 0, 0, 0};
  int32_t HeaderWord1 = 0;
  int32_t HeaderWord2 = 0;
  int32_t HeaderWord3 = 0;
  int64_t TOCLength = 0;
  TDigest TOCDigest{};
};

inline int64_t GetLe64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}
inline int32_t GetLe32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int32_t>(v);
}
inline void PutLe64(uint8_t* p, int64_t value) {
  auto v = static_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}
inline void PutLe32(uint8_t* p, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// Appends one table-of-contents entry: name and path each ended by a 0 byte, the
// data-area offset and the compressed size (64-bit little-endian), the 16 digest bytes.
void AppendTableEntry(std::string& table, std::string_view name, std::string_view path, int64_t offset,
                      int64_t compressedSize, const TDigest& digest);

void EncodeHeader(const TArchiveHeader& header, uint8_t (&out)[kHeaderSize]);
TArchiveHeader DecodeHeader(const uint8_t (&raw)[kHeaderSize]);

}  // namespace zar
