#include <libdeflate.h>

#include <algorithm>
#include <memory>

#include "formats/inflate_chunks.h"
#include "formats/reuse_pool.h"
#include "platform/errors.h"

// libdeflate's inflater, two to three times as fast as zlib's, takes a stream whole and
// gives its output whole. Entries that fit a buffer of a few MiB go through it; any other,
// and any stream it does not inflate to its end, goes through zlib's streaming inflater,
// so that memory stays bounded whatever the entry and a damaged stream gives exactly what
// zlib gives.

namespace zar {

namespace {

// The largest output inflated whole: small entries, those the extractor holds in memory
// anyway. A larger buffer would take large entries too, but every page of it is new to the
// process and faulted in once per run (about 13 µs a page in the virtual machine of the
// Windows benchmark), which for an entry of many MiB costs about what libdeflate saves.
// The table of contents names no entry's inflated size: a stream is tried when its
// compressed bytes fit, and one whose output outgrows the buffer is inflated again with
// zlib, a waste of at most this much work.
constexpr size_t kWholeOut = size_t{1} << 20;
// The largest stream tried whole: one that shrinks to less than half, as most content
// other than stored data does, fits.
constexpr int64_t kWholeIn = kWholeOut / 2;
// The output goes to the sink in slices that stay in the cache between its digest and its
// copy.
constexpr size_t kSlice = size_t{1} << 18;

struct TDecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const noexcept { libdeflate_free_decompressor(decompressor); }
};

// A decompressor and its buffers, kept from entry to entry: small files are the entries
// that go this way, and allocating for each would cost more than inflating it.
struct TWorkspace {
  TWorkspace() {
    if (!Decompressor) throw Exception("libdeflate: cannot initialise inflate");
  }
  const std::unique_ptr<libdeflate_decompressor, TDecompressorFree> Decompressor{libdeflate_alloc_decompressor()};
  // Left uncleared: only the pages an entry needs are ever touched.
  const std::unique_ptr<uint8_t[]> Out = std::make_unique_for_overwrite<uint8_t[]>(kWholeOut);
  const std::unique_ptr<uint8_t[]> In = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(kWholeIn));
};

// The workspaces not in use, one for each thread that inflated at the same time.
TReusePool<TWorkspace>& Pool() {
  static TReusePool<TWorkspace> pool;
  return pool;
}

class TLease {
 public:
  TLease() : workspace_(Pool().Take()) {}
  ~TLease() { Pool().Give(std::move(workspace_)); }
  TLease(const TLease&) = delete;
  TLease& operator=(const TLease&) = delete;
  TWorkspace* operator->() { return workspace_.get(); }

 private:
  std::unique_ptr<TWorkspace> workspace_;
};

// The count bytes at source's position inflated whole and handed to sink; false, with
// nothing handed over and source where it was, when they are not a stream that libdeflate
// inflates to its end within the buffer.
bool InflateWhole(TStream& source, int64_t count, const TChunkSink& sink) {
  const int64_t start = source.Position();
  TLease lease;
  const uint8_t* in = source.Data();
  if (in != nullptr) {
    in += start;
  } else {
    if (source.Read(lease->In.get(), count) != count) throw EReadError();
    source.SetPosition(start);
    in = lease->In.get();
  }
  // zlib's header, checked as zlib checks it; its deflate data follows. The sum at the end
  // is left unread: the entry's digest covers every byte.
  if (!ZlibAcceptsHeader(in)) return false;
  size_t produced = 0;
  const libdeflate_result result = libdeflate_deflate_decompress_ex(
      lease->Decompressor.get(), in + 2, static_cast<size_t>(count - 2), lease->Out.get(), kWholeOut, nullptr, &produced);
  if (result != LIBDEFLATE_SUCCESS) return false;
  source.SetPosition(start + count);
  for (size_t at = 0; at < produced; at += kSlice) sink(lease->Out.get() + at, std::min(kSlice, produced - at));
  return true;
}

}  // namespace

void InflateChunks(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress) {
  if (count <= 0) return;
  if (source.Remaining() < count) throw EReadError();
  if (count > 2 && count <= kWholeIn && InflateWhole(source, count, sink)) {
    if (progress) progress(count);
    return;
  }
  InflateChunksUnsummed(source, count, sink, progress);
}

const char* FastInflaterName() { return "libdeflate"; }

}  // namespace zar
