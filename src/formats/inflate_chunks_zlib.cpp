#include "formats/inflate_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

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
  TWorkspace() {
    if (inflateInit(&Stream) != Z_OK) throw Exception("ZLib: cannot initialise inflate");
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
  std::unique_ptr<TWorkspace> Take() {
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        std::unique_ptr<TWorkspace> taken = std::move(free_.back());
        free_.pop_back();
        return taken;
      }
    }
    return std::make_unique<TWorkspace>();
  }
  void Give(std::unique_ptr<TWorkspace> workspace) {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(workspace));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<TWorkspace>> free_;
};

TWorkspacePool& Pool() {
  static TWorkspacePool pool;
  return pool;
}

// A workspace for one entry, reset for a new stream and given back at its end.
class TLease {
 public:
  TLease() : workspace_(Pool().Take()) {
    if (inflateReset(&workspace_->Stream) != Z_OK) throw Exception("ZLib: cannot initialise inflate");
  }
  ~TLease() { Pool().Give(std::move(workspace_)); }
  TLease(const TLease&) = delete;
  TLease& operator=(const TLease&) = delete;
  TWorkspace& operator*() { return *workspace_; }

 private:
  std::unique_ptr<TWorkspace> workspace_;
};

}  // namespace

void InflateChunksZlib(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress) {
  if (count <= 0) return;
  if (source.Remaining() < count) throw EReadError();
  TLease lease;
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
