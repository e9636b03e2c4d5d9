#pragma once
// Inflating one zlib stream (RFC 1950) from a source stream into a destination stream.

#include <cstdint>
#include <functional>

#include "formats/stream.h"

namespace zar {

// Called after every source pass with the source size and the bytes consumed so far.
using TInflateProgress = std::function<void(int64_t total, int64_t done)>;

// Inflates from source position 0 in passes of 1024 source bytes (the last pass with
// Z_FINISH, the others with Z_SYNC_FLUSH), appending the output to destination.
// Stops silently at the end of the zlib stream, at the end of the source, or at the
// first zlib result other than Z_OK and Z_BUF_ERROR: the caller's digest check decides.
void InflateStream(TStream& source, TStream& destination, const TInflateProgress& progress = {});

}  // namespace zar
