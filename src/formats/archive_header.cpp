/*
 * Encodes the archive's 40-byte header and its table-of-contents entries as little-endian bytes,
 * and decodes the header back. EncodeHeader and DecodeHeader share one layout: signature at 0,
 * three 32-bit words at 4, 8 and 12, table length at 16, and the 16 digest bytes at 24.
 */
#include "formats/archive_header.h"

#include <cstring>

namespace zar {

void AppendTableEntry(std::string& table, std::string_view name, std::string_view path, int64_t offset,
                      int64_t compressedSize, const TDigest& digest) {
  table.append(name).push_back('\0');
  table.append(path).push_back('\0');
  // Offset and compressed size take 8 bytes each, so with the digest an entry takes 34 bytes
  // beyond its name and path.
  uint8_t numbers[16];
  PutLe64(numbers, offset);
  PutLe64(numbers + 8, compressedSize);
  table.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  table.append(reinterpret_cast<const char*>(digest.data()), digest.size());
}

void EncodeHeader(const TArchiveHeader& header, uint8_t (&out)[kHeaderSize]) {
  std::memcpy(out, header.Signature, 4);
  PutLe32(out + 4, header.HeaderWord1);
  PutLe32(out + 8, header.HeaderWord2);
  PutLe32(out + 12, header.HeaderWord3);
  PutLe64(out + 16, header.TOCLength);
  std::memcpy(out + 24, header.TOCDigest.data(), 16);
}

TArchiveHeader DecodeHeader(const uint8_t (&raw)[kHeaderSize]) {
  TArchiveHeader h;
  std::memcpy(h.Signature, raw, 4);
  h.HeaderWord1 = GetLe32(raw + 4);
  h.HeaderWord2 = GetLe32(raw + 8);
  h.HeaderWord3 = GetLe32(raw + 12);
  h.TOCLength = GetLe64(raw + 16);
  std::memcpy(h.TOCDigest.data(), raw + 24, 16);
  return h;
}

}  // namespace zar
