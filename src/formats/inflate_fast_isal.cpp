#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <memory>
#include <span>

#include "formats/inflate_chunks.h"
#include "platform/errors.h"

// ISA-L's inflater, about twice as fast as zlib's on this kind of data, streaming with
// fixed buffers like zlib.

namespace zar {

namespace {

constexpr int64_t kInSize = 1 << 18;
constexpr size_t kOutSize = 1 << 18;

}  // namespace

void InflateChunks(TStream& source, int64_t count, const TChunkSink& sink, const TConsumedProgress& progress) {
  if (count <= 0) return;
  if (source.Remaining() < count) throw EReadError();
  // The state (history window and decoding tables) and the buffers are left uncleared:
  // clearing them for each of many small files would cost more than inflating the files.
  const auto ownState = std::make_unique_for_overwrite<inflate_state>();
  const auto ownOut = std::make_unique_for_overwrite<uint8_t[]>(kOutSize);
  const auto ownIn = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(std::min(count, kInSize)));
  inflate_state* const state = ownState.get();
  isal_inflate_init(state);
  state->crc_flag = ISAL_ZLIB;
  const std::span<uint8_t> out(ownOut.get(), kOutSize);
  uint8_t* const in = ownIn.get();
  const uint8_t* mapped = source.Data();
  int64_t consumed = 0;
  while (consumed < count && state->block_state != ISAL_BLOCK_FINISH) {
    const int64_t want = std::min(kInSize, count - consumed);
    if (mapped != nullptr) {
      state->next_in = const_cast<uint8_t*>(mapped + source.Position());
      source.SetPosition(source.Position() + want);
    } else {
      if (source.Read(in, want) != want) throw EReadError();
      state->next_in = in;
    }
    state->avail_in = static_cast<uint32_t>(want);
    // ISA-L does not make all of zlib's header checks. Where zlib refuses a stream this
    // inflater must give nothing either, or "zar test" and start-up would disagree about
    // one entry.
    if (consumed == 0 && (want < 2 || !ZlibAcceptsHeader(state->next_in))) {
      if (progress) progress(want);
      return;
    }
    consumed += want;
    int result = ISAL_DECOMP_OK;
    bool moved = true;
    do {
      const uint32_t inBefore = state->avail_in;
      state->next_out = out.data();
      state->avail_out = static_cast<uint32_t>(out.size());
      result = isal_inflate(state);
      const size_t produced = out.size() - state->avail_out;
      if (produced > 0) sink(out.data(), produced);
      moved = produced > 0 || state->avail_in != inBefore;
    } while (moved && result >= 0 && result != ISAL_NEED_DICT && state->block_state != ISAL_BLOCK_FINISH &&
             (state->avail_out == 0 || state->avail_in > 0));
    if (progress) progress(consumed);
    if (result < 0 || result == ISAL_NEED_DICT) break;
  }
}

const char* FastInflaterName() { return "isa-l"; }

}  // namespace zar
