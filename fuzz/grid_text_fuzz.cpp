// libFuzzer harness for the grid text form: loads arbitrary bytes into a grid, writes
// it, loads that again. Besides crashes and hangs it checks that a written grid reads
// back as the same grid (writing it once more gives the same bytes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "formats/grid_text.h"
#include "formats/string_grid.h"

namespace {

// Grids up to the loader's own limit (kMaxGridCells) are legal, but one of millions of
// cells takes the better part of a second and teaches the fuzzer nothing about the
// line format. Inputs whose header asks for more than this are left out; the limit
// itself is covered by the unit tests.
constexpr int64_t kMaxFuzzCount = 1 << 16;

bool HeaderAsksForAHugeGrid(std::string_view bytes) {
  std::string header(bytes.substr(0, bytes.find_first_of(std::string_view("\r\n\x1a", 3))));
  const int64_t cols = zar::IntOrZero(zar::CutToken(header, ","));
  const int64_t rows = zar::IntOrZero(zar::CutToken(header, ","));
  return cols > kMaxFuzzCount || rows > kMaxFuzzCount || (cols > 0 && rows > 0 && cols * rows > kMaxFuzzCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (HeaderAsksForAHugeGrid(bytes)) return 0;
  zar::TStringGrid grid;
  try {
    zar::LoadGridFromBytes(grid, bytes, "fuzz");
  } catch (const zar::Exception&) {
    return 0;
  }
  const std::string written = zar::GridToBytes(grid);
  zar::TStringGrid again;
  try {
    zar::LoadGridFromBytes(again, written, "fuzz");
  } catch (const zar::Exception&) {
    __builtin_trap();  // what the writer wrote, the reader must take
  }
  if (zar::GridToBytes(again) != written) __builtin_trap();
  return 0;
}
