#pragma once
// How many entries a folder holds: what a write leaves behind, temporary files included.

#include <cstddef>
#include <filesystem>
#include <iterator>

namespace zar::testing {

inline size_t EntriesIn(const std::filesystem::path& dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

}  // namespace zar::testing
