#include "formats/inflate_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <span>

#include "platform/errors.h"

namespace zar {

namespace {

// Large passes: the per-call overhead of zlib and of reading disappears at this size,
// while the buffers stay small enough for many workers.
constexpr int64_t kInSize = 1 << 18;
constexpr size_t kOutSize = 1 << 18;

class TInflater {
 public:
  TInflater() {
    if (inflateInit(&z_) != Z_OK) throw Exception("ZLib: cannot initialise inflate");
  }
  ~TInflater() { inflateEnd(&z_); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream& operator*() { return z_; }

 private:
  z_stream z_{};
};

}  // namespace

void InflateChunksZlib(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress) {
  if (count <= 0) return;
  if (source.Remaining() < count) throw EReadError();
  TInflater inflater;
  z_stream& z = *inflater;
  // Buffers left uncleared: clearing them for each of many small files costs more than
  // inflating the files.
  const auto ownOut = std::make_unique_for_overwrite<uint8_t[]>(kOutSize);
  const auto ownIn = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(std::min(count, kInSize)));
  const std::span<uint8_t> out(ownOut.get(), kOutSize);
  uint8_t* const in = ownIn.get();
  const uint8_t* mapped = source.Data();
  int64_t consumed = 0;
  int result = Z_OK;
  while (consumed < count) {
    const int64_t want = std::min(kInSize, count - consumed);
    const uint8_t* pass = nullptr;
    if (mapped != nullptr) {
      pass = mapped + source.Position();
      source.SetPosition(source.Position() + want);
    } else {
      if (source.Read(in, want) != want) throw EReadError();
      pass = in;
    }
    consumed += want;
    z.next_in = const_cast<Bytef*>(pass);
    z.avail_in = static_cast<uInt>(want);
    const int flush = consumed == count ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      result = inflate(&z, flush);
      const size_t produced = out.size() - z.avail_out;
      if (produced > 0) sink(out.data(), produced);
      // With Z_FINISH a full output buffer reports Z_BUF_ERROR although more is to come.
    } while ((result == Z_OK || result == Z_BUF_ERROR) && z.avail_out == 0);
    if (progress) progress(consumed);
    if (result != Z_OK && result != Z_BUF_ERROR) break;
  }
}

}  // namespace zar
