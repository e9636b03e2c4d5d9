#include "formats/inflate_chunks.h"

// Builds without a faster inflater (Windows) inflate with zlib alone, leaving out its sum
// over the output: the entry's digest covers every byte already.

namespace zar {

void InflateChunks(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress) {
  InflateChunksUnsummed(source, count, sink, progress);
}

const char* FastInflaterName() { return "zlib"; }

}  // namespace zar
