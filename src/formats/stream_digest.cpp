/*
 * Computes MD5 digests through TMd5. StreamDigest rewinds the stream and then hashes Data in one
 * update when the stream exposes its bytes; otherwise it hashes consecutive 64 KiB reads.
 * DigestToHex formats the 16 bytes as hex.
 */
#include "formats/stream_digest.h"

#include <vector>

#include "platform/errors.h"

namespace zar {

TDigest BytesDigest(const void* data, size_t size) {
  TMd5 md5;
  md5.Update(data, size);
  return md5.Final();
}

TDigest StreamDigest(TStream& stream) {
  stream.SetPosition(0);
  TMd5 md5;
  if (const uint8_t* data = stream.Data()) {
    const int64_t size = stream.Size();
    // Data views the stream from position 0, so Size bytes cover all of it.
    md5.Update(data, static_cast<size_t>(size));
    stream.SetPosition(size);
    return md5.Final();
  }
  std::vector<uint8_t> buffer(1 << 16);
  for (;;) {
    const int64_t got = stream.Read(buffer.data(), static_cast<int64_t>(buffer.size()));
    md5.Update(buffer.data(), static_cast<size_t>(got));
    // Only a short read ends the loop. A 131,072-byte stream is read as 65,536, 65,536 and then 0
    // bytes, and the last update adds nothing.
    if (got < static_cast<int64_t>(buffer.size())) break;
  }
  return md5.Final();
}

std::string DigestToHex(const TDigest& digest) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (uint8_t b : digest) {
    // High nibble first: 0xa5 becomes "a5".
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

}  // namespace zar
