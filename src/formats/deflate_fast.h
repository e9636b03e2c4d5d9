#pragma once
// Whole-buffer compression into one zlib stream (RFC 1950) for packing: libdeflate where
// it is packaged (faster than zlib and a little smaller at the same level), zlib otherwise.
// The choice is the build's, one file per deflater.

#include <string>
#include <string_view>

namespace zar {

// data as one zlib stream at level 0 (stored) to 9; safe to call on several threads.
// Exception when the deflater fails.
std::string DeflateFast(std::string_view data, int level);

}  // namespace zar
