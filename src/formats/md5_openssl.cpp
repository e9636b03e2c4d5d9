/*
 * Computes MD5 through OpenSSL's EVP interface: each TMd5 owns a context that is set up in its
 * constructor, fed by Update and read out by Final. Any failure throws the same "MD5 is not
 * available" exception.
 */
#include <openssl/evp.h>

#include "formats/stream_digest.h"
#include "platform/errors.h"

namespace zar {

namespace {

constexpr char kUnavailable[] = "MD5 is not available";

EVP_MD_CTX* Context(void* ctx) { return static_cast<EVP_MD_CTX*>(ctx); }

// Fetched once: looking the algorithm up for every digest costs more than digesting a
// small file.
const EVP_MD* Md5() {
  // A function-local static is set up once, even when threads call at once; if the fetch fails it
  // stays null and every constructor throws.
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md;
}

}  // namespace

void TMd5::TContextFree::operator()(void* ctx) const noexcept { EVP_MD_CTX_free(Context(ctx)); }

TMd5::TMd5() : ctx_(EVP_MD_CTX_new()) {
  if (ctx_ == nullptr || Md5() == nullptr || EVP_DigestInit_ex(Context(ctx_.get()), Md5(), nullptr) != 1)
    throw Exception(kUnavailable);
}

void TMd5::Update(const void* data, size_t size) {
  if (size > 0 && EVP_DigestUpdate(Context(ctx_.get()), data, size) != 1) throw Exception(kUnavailable);
}

TDigest TMd5::Final() {
  TDigest digest{};
  unsigned int len = 0;
  // MD5 always gives 16 bytes, so any other length is treated as a failure.
  if (EVP_DigestFinal_ex(Context(ctx_.get()), digest.data(), &len) != 1 || len != digest.size())
    throw Exception(kUnavailable);
  return digest;
}

}  // namespace zar
