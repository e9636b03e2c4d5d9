// MD5 from Windows' own cryptography (CNG), so that the program carries no digest code.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

#include "formats/stream_digest.h"
#include "platform/errors.h"

namespace zar {

namespace {

constexpr char kUnavailable[] = "MD5 is not available";

// Opening the provider costs far more than a hash: one for the process, opened on first
// use (thread-safe as a function's static) and closed at its end.
class TMd5Provider {
 public:
  TMd5Provider() {
    if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&handle_, BCRYPT_MD5_ALGORITHM, nullptr, 0))) handle_ = nullptr;
  }
  ~TMd5Provider() {
    if (handle_ != nullptr) ::BCryptCloseAlgorithmProvider(handle_, 0);
  }
  TMd5Provider(const TMd5Provider&) = delete;
  TMd5Provider& operator=(const TMd5Provider&) = delete;

  BCRYPT_ALG_HANDLE Get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

BCRYPT_ALG_HANDLE Provider() {
  static const TMd5Provider provider;
  return provider.Get();
}

BCRYPT_HASH_HANDLE Hash(void* ctx) { return static_cast<BCRYPT_HASH_HANDLE>(ctx); }

BCRYPT_HASH_HANDLE NewHash() {
  BCRYPT_HASH_HANDLE hash = nullptr;
  BCRYPT_ALG_HANDLE provider = Provider();
  // No object buffer of ours: CNG keeps the state itself (Windows 7 and later).
  if (provider == nullptr || !BCRYPT_SUCCESS(::BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0)))
    throw Exception(kUnavailable);
  return hash;
}

}  // namespace

void TMd5::TContextFree::operator()(void* ctx) const noexcept { ::BCryptDestroyHash(Hash(ctx)); }

TMd5::TMd5() : ctx_(NewHash()) {}

void TMd5::Update(const void* data, size_t size) {
  auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));  // BCryptHashData only reads them
  while (size > 0) {
    const auto piece = static_cast<ULONG>(std::min<size_t>(size, ULONG{1} << 30));
    if (!BCRYPT_SUCCESS(::BCryptHashData(Hash(ctx_.get()), bytes, piece, 0))) throw Exception(kUnavailable);
    bytes += piece;
    size -= piece;
  }
}

TDigest TMd5::Final() {
  TDigest digest{};
  if (!BCRYPT_SUCCESS(::BCryptFinishHash(Hash(ctx_.get()), digest.data(), static_cast<ULONG>(digest.size()), 0)))
    throw Exception(kUnavailable);
  return digest;
}

}  // namespace zar
