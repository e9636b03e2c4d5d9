/*
 * Inflates a whole zlib stream from a source into a destination, handing zlib 1024 source bytes at
 * a time and draining each pass through a 64 KiB output buffer before taking the next. TInflater
 * owns the z_stream for the call and ends it on every exit, including a throw from the source or
 * destination. A mapped source is read in place; any other is copied pass by pass into a local
 * array.
 */
#include "formats/inflate_stream.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/errors.h"

namespace zar {

namespace {

constexpr int64_t kPassSize = 1024;
// The output side may be larger than a pass: inflate produces the same bytes either way.
constexpr size_t kOutSize = 1 << 16;

class TInflater {
 public:
  TInflater() {
    // Zeroing leaves zalloc, zfree, opaque and next_in null, so inflateInit uses zlib's own
    // allocator and starts with no input.
    std::memset(&z_, 0, sizeof z_);
    if (inflateInit(&z_) != Z_OK) throw Exception("ZLib: cannot initialise inflate");
  }
  ~TInflater() { inflateEnd(&z_); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream* operator->() { return &z_; }
  z_stream* get() { return &z_; }

 private:
  z_stream z_;
};

}  // namespace

void InflateStream(TStream& source, TStream& destination, const TInflateProgress& progress) {
  TInflater z;
  std::array<uint8_t, kPassSize> in{};
  std::vector<uint8_t> out(kOutSize);
  source.SetPosition(0);
  const int64_t total = source.Size();
  const uint8_t* mapped = source.Data();
  int result = Z_OK;
  while (source.Position() < total) {
    const uint8_t* pass = nullptr;
    int64_t got = 0;
    // A negative position would point before the mapping, so such a source goes through Read
    // instead.
    if (mapped != nullptr && source.Position() >= 0) {
      got = std::min<int64_t>(kPassSize, total - source.Position());
      pass = mapped + source.Position();
      source.SetPosition(source.Position() + got);
    } else {
      got = source.Read(in.data(), kPassSize);
      pass = in.data();
      if (got <= 0) break;
    }
    // Only the pass that reaches the source's end finishes the stream: for 2500 bytes the passes
    // are 1024, 1024 and 452, and only the last uses Z_FINISH.
    const int flush = source.Position() == total ? Z_FINISH : Z_SYNC_FLUSH;
    z->next_in = const_cast<Bytef*>(pass);
    z->avail_in = static_cast<uInt>(got);
    do {
      z->next_out = out.data();
      z->avail_out = static_cast<uInt>(out.size());
      result = inflate(z.get(), flush);
      const size_t produced = out.size() - z->avail_out;
      if (produced > 0) destination.Write(out.data(), static_cast<int64_t>(produced));
    } while (result != Z_STREAM_END && z->avail_out == 0);
    if (progress) progress(total, source.Position());
    if (result != Z_OK && result != Z_BUF_ERROR) break;
  }
}

}  // namespace zar
