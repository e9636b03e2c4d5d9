#include "formats/inflate_chunks.h"

// Builds without a faster inflater (Windows) inflate with zlib alone.

namespace zar {

void InflateChunks(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress) {
  InflateChunksZlib(source, count, sink, progress);
}

const char* FastInflaterName() { return "zlib"; }

}  // namespace zar
