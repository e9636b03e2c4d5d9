/*
 * Encodes a 24-bit RGB buffer as a minimal PNG. Each row gets a leading filter byte of 0, and all
 * rows are zlib-compressed at level 9 into a single IDAT chunk. That chunk sits between IHDR and
 * IEND. Each chunk has a big-endian length and a CRC over its type and data. Failure to compress
 * or write throws std::runtime_error.
 */
#include "ui_win32/png_file.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace zar::test {

namespace {

// Writes the most significant byte first, so 640 becomes 00 00 02 80.
void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and data but not the length, so counting starts after the length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> raw;
  // For a width of 640 a row takes 1920 bytes, so raw holds height * 1921 bytes.
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), rgb.begin() + static_cast<ptrdiff_t>(y * stride),
               rgb.begin() + static_cast<ptrdiff_t>((y + 1) * stride));
  }
  // compressBound is the worst case, so compress2 cannot run out of room; packedSize then shrinks
  // to the real size.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("cannot compress the picture");
  packed.resize(packedSize);

  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  PutBig32(header, static_cast<uint32_t>(width));
  PutBig32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  // fclose runs on every way out, including the throw below.
  const std::unique_ptr<FILE, decltype(&fclose)> file(fopen(path.c_str(), "wb"), &fclose);
  if (!file || fwrite(out.data(), 1, out.size(), file.get()) != out.size())
    throw std::runtime_error("cannot write " + path);
}

}  // namespace zar::test
