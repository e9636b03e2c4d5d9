// libFuzzer harness for the grid text form: loads arbitrary bytes into a grid, writes
// it, loads that again. Besides crashes and hangs it checks that a written grid reads
// back as the same grid (writing it once more gives the same bytes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/errors.h"
#include "formats/grid_text.h"
#include "formats/string_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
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
