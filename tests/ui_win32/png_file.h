#pragma once
// Writes 24-bit pictures as PNG files, for the screenshots of the window.

#include <cstdint>
#include <string>
#include <vector>

namespace zar::test {

// rgb holds width * height pixels, three bytes each, rows from the top.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace zar::test
