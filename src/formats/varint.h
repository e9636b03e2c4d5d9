#pragma once
// Unsigned numbers in 7-bit groups, the lowest first, the high bit set on every byte but
// the last: small lengths take one byte. Callers keep the bytes they decode well-formed.

#include <cstddef>

namespace zar {

inline constexpr size_t kMaxVarintBytes = 10;

// Writes value at out (room for kMaxVarintBytes); returns the bytes written.
inline size_t PutVarint(char* out, size_t value) {
  size_t bytes = 0;
  while (value >= 0x80) {
    out[bytes++] = static_cast<char>((value & 0x7f) | 0x80);
    value >>= 7;
  }
  out[bytes++] = static_cast<char>(value);
  return bytes;
}

// Reads the number at at and moves at past it.
inline size_t GetVarint(const char*& at) {
  size_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    value |= static_cast<size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

}  // namespace zar
