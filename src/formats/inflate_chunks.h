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

// Inflates count compressed bytes from source's position with the fastest inflater this
// build has. Stops silently at the end of the zlib stream, at the end of those bytes, or
// at the first error: the caller's digest check decides. EReadError before reading
// anything when source holds fewer than count bytes. A valid stream gives the same bytes
// as InflateChunksZlib; a damaged one may give other bytes before the error.
void InflateChunks(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress = {});

// The same with zlib, whose output on a damaged stream (up to the first result other than
// Z_OK and Z_BUF_ERROR, as InflateStream stops) is the reference for what an error
// message reports.
void InflateChunksZlib(TStream& source, int64_t count, const TChunkSink& sink,
                       const TConsumedProgress& progress = {});

// The same bytes as InflateChunksZlib for a valid stream, with zlib too, but without its
// sum over the output, a sizeable part of the time: the trailer that holds it is not read.
// Only for callers whose own digest covers every byte. The header is checked as zlib checks
// it, so that a stream zlib refuses gives nothing here either.
void InflateChunksUnsummed(TStream& source, int64_t count, const TChunkSink& sink,
                           const TConsumedProgress& progress = {});

// zlib's checks of a stream's two header bytes: deflate, a window of at most 32 KiB, the
// check bits, and no preset dictionary.
bool ZlibAcceptsHeader(const uint8_t* header);

// The name of the inflater InflateChunks uses ("zlib", "isa-l" or "libdeflate"), for
// benchmarks.
const char* FastInflaterName();

}  // namespace zar
