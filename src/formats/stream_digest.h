#pragma once
// MD5 (RFC 1321) of a whole stream, through the system's own cryptography: OpenSSL's EVP
// interface (md5_openssl.cpp), or CNG on Windows (md5_cng.cpp).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/stream.h"

namespace zar {

using TDigest = std::array<uint8_t, 16>;

// Digest of the stream from position 0 to its end; leaves the stream positioned at its end.
TDigest StreamDigest(TStream& stream);
// Digest of a byte range held in memory.
TDigest BytesDigest(const void* data, size_t size);
inline TDigest BytesDigest(std::string_view bytes) { return BytesDigest(bytes.data(), bytes.size()); }
// 32 lowercase hex digits, byte 0 first, high nibble first.
std::string DigestToHex(const TDigest& digest);

// Incremental MD5 for producers that see their bytes piece by piece. One object per
// thread at a time; separate objects may work in parallel.
// Every failure of the library raises Exception("MD5 is not available").
class TMd5 {
 public:
  TMd5();
  void Update(const void* data, size_t size);
  TDigest Final();

 private:
  struct TContextFree {
    void operator()(void* ctx) const noexcept;
  };
  std::unique_ptr<void, TContextFree> ctx_;  // EVP_MD_CTX or BCRYPT_HASH_HANDLE, kept out of the header
};

}  // namespace zar
