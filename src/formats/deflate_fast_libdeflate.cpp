/*
 * A compressor is allocated for each call and freed by the unique_ptr deleter, so concurrent calls
 * share no state. The output is first sized to libdeflate's worst-case bound for this input and
 * then cut to the bytes written.
 */
#include <libdeflate.h>

#include <memory>

#include "formats/deflate_fast.h"
#include "platform/errors.h"

namespace zar {

namespace {

struct TCompressorFree {
  void operator()(libdeflate_compressor* compressor) const noexcept { libdeflate_free_compressor(compressor); }
};

}  // namespace

std::string DeflateFast(std::string_view data, int level) {
  const std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) throw Exception("libdeflate: cannot initialise compression at level " + std::to_string(level));
  std::string out(libdeflate_zlib_compress_bound(compressor.get(), data.size()), '\0');
  const size_t size = libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
  // The bound always fits: nothing but a fault of the library returns 0.
  if (size == 0) throw Exception("libdeflate: compression failed");
  out.resize(size);
  // Drops the spare capacity left over from the worst-case bound.
  out.shrink_to_fit();
  return out;
}

}  // namespace zar
