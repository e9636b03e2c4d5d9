#pragma once
// Inflating one zlib stream straight into a consumer, piece by piece, so that an entry of
// any size passes through a fixed amount of memory.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "formats/stream.h"

namespace zar {

// Receives the inflated bytes in order, one piece at a time.
using TChunkSink = std::function<void(const uint8_t* data, size_t size)>;
// Told how many of the compressed bytes have been consumed so far.
using TConsumedProgress = std::function<void(int64_t consumed)>;

// Inflates count compressed bytes from source's position. Stops silently, as
// InflateStream does, at the end of the zlib stream, at the end of those bytes, or at the
// first zlib result other than Z_OK and Z_BUF_ERROR: the caller's digest check decides.
// EReadError before reading anything when source holds fewer than count bytes.
void InflateChunks(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress = {});

}  // namespace zar
