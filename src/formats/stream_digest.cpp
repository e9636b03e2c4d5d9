#include "formats/stream_digest.h"

#include <openssl/evp.h>

#include <vector>

#include "platform/errors.h"

namespace zar {

namespace {

constexpr char kUnavailable[] = "MD5 is not available";

EVP_MD_CTX* Context(void* ctx) { return static_cast<EVP_MD_CTX*>(ctx); }

}  // namespace

void TMd5::TContextFree::operator()(void* ctx) const noexcept { EVP_MD_CTX_free(Context(ctx)); }

TMd5::TMd5() : ctx_(EVP_MD_CTX_new()) {
  if (ctx_ == nullptr || EVP_DigestInit_ex(Context(ctx_.get()), EVP_md5(), nullptr) != 1) throw Exception(kUnavailable);
}

void TMd5::Update(const void* data, size_t size) {
  if (size > 0 && EVP_DigestUpdate(Context(ctx_.get()), data, size) != 1) throw Exception(kUnavailable);
}

TDigest TMd5::Final() {
  TDigest digest{};
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(Context(ctx_.get()), digest.data(), &len) != 1 || len != digest.size())
    throw Exception(kUnavailable);
  return digest;
}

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
    md5.Update(data, static_cast<size_t>(size));
    stream.SetPosition(size);
    return md5.Final();
  }
  std::vector<uint8_t> buffer(1 << 16);
  for (;;) {
    const int64_t got = stream.Read(buffer.data(), static_cast<int64_t>(buffer.size()));
    md5.Update(buffer.data(), static_cast<size_t>(got));
    if (got < static_cast<int64_t>(buffer.size())) break;
  }
  return md5.Final();
}

std::string DigestToHex(const TDigest& digest) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (uint8_t b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

}  // namespace zar
