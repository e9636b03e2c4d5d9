#include "formats/inflate_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "formats/reuse_pool.h"
#include "platform/errors.h"

namespace zar {

namespace {

// Large passes: the per-call overhead of zlib and of reading disappears at this size,
// while the buffers stay small enough for many workers.
constexpr int64_t kInSize = 1 << 18;
constexpr size_t kOutSize = 1 << 18;

// An inflater and its buffers, kept from entry to entry: making them anew for each of many
// small files costs more than inflating the files (a large block is mapped and unmapped
// again each time, its pages faulted in anew, and the window allocated again).
struct TWorkspace {
  // windowBits as inflateInit2 takes them: 15 for a zlib stream, -15 for bare deflate data.
  explicit TWorkspace(int windowBits) {
    if (inflateInit2(&Stream, windowBits) != Z_OK) throw Exception("ZLib: cannot initialise inflate");
  }
  ~TWorkspace() { inflateEnd(&Stream); }
  TWorkspace(const TWorkspace&) = delete;
  TWorkspace& operator=(const TWorkspace&) = delete;

  z_stream Stream{};
  // Left uncleared: clearing them costs more than inflating a small file.
  const std::unique_ptr<uint8_t[]> Out = std::make_unique_for_overwrite<uint8_t[]>(kOutSize);
  const std::unique_ptr<uint8_t[]> In = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(kInSize));
};

// The workspaces not in use, one for each thread that inflated at the same time.
class TWorkspacePool {
 public:
  explicit TWorkspacePool(int windowBits) : windowBits_(windowBits) {}
  std::unique_ptr<TWorkspace> Take() { return pool_.Take(windowBits_); }
  void Give(std::unique_ptr<TWorkspace> workspace) { pool_.Give(std::move(workspace)); }

 private:
  const int windowBits_;
  TReusePool<TWorkspace> pool_;
};

// Workspaces for zlib streams, and for their deflate data alone.
TWorkspacePool& Pool(bool bare) {
  static TWorkspacePool wrapped(15);
  static TWorkspacePool unwrapped(-15);
  return bare ? unwrapped : wrapped;
}

// A workspace for one entry, reset for a new stream and given back at its end.
class TLease {
 public:
  explicit TLease(bool bare) : bare_(bare), workspace_(Pool(bare).Take()) {
    if (inflateReset(&workspace_->Stream) != Z_OK) throw Exception("ZLib: cannot initialise inflate");
  }
  ~TLease() { Pool(bare_).Give(std::move(workspace_)); }
  TLease(const TLease&) = delete;
  TLease& operator=(const TLease&) = delete;
  TWorkspace& operator*() { return *workspace_; }

 private:
  const bool bare_;
  std::unique_ptr<TWorkspace> workspace_;
};

// The zlib stream of count bytes at source's position; with checked false, its header is
// looked at here and only the deflate data after it goes through zlib, which then neither
// sums the output nor reads the trailer.
void Inflate(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress, bool checked) {
  if (count <= 0) return;
  if (source.Remaining() < count) throw EReadError();
  TLease lease(!checked);
  z_stream& z = (*lease).Stream;
  const std::span<uint8_t> out((*lease).Out.get(), kOutSize);
  uint8_t* const in = (*lease).In.get();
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
    z.next_in = const_cast<Bytef*>(pass);
    z.avail_in = static_cast<uInt>(want);
    if (!checked && consumed == 0) {
      if (want < 2 || !ZlibAcceptsHeader(pass)) {
        if (progress) progress(want);
        return;
      }
      z.next_in += 2;
      z.avail_in -= 2;
    }
    consumed += want;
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

}  // namespace

bool ZlibAcceptsHeader(const uint8_t* header) {
  const unsigned cmf = header[0];
  const unsigned flg = header[1];
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 && (flg & 0x20) == 0;
}

void InflateChunksZlib(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress) {
  Inflate(source, count, sink, progress, true);
}

void InflateChunksUnsummed(TStream& source, int64_t count, const TChunkSink& sink,
                           const TConsumedProgress& progress) {
  Inflate(source, count, sink, progress, false);
}

}  // namespace zar
