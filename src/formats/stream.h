#pragma once
// Seekable byte streams, the shape the archive reader works on.

#include <cstddef>
#include <cstdint>

namespace zar {

class TStream {
 public:
  virtual ~TStream() = default;

  // Position may be set anywhere, also before 0 or past the end; reads there give nothing.
  virtual int64_t Position() const = 0;
  virtual void SetPosition(int64_t position) = 0;
  virtual int64_t Size() const = 0;
  // Throws Exception on streams that cannot change size (read-only mappings).
  virtual void SetSize(int64_t size) = 0;

  // Reads up to count bytes at the position and advances; 0 at the end (no error).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes at the position, growing the stream; throws on read-only streams.
  virtual void Write(const void* buffer, int64_t count) = 0;

  // Bytes left between the position and the end (0 when the position is outside).
  int64_t Remaining() const;
  // Exactly one byte; throws EReadError at the end.
  uint8_t ReadByte();
  // Copies exactly count bytes from source's position into this stream. Throws EReadError
  // before copying anything when source holds fewer; a count of 0 or less copies nothing.
  void CopyFrom(TStream& source, int64_t count);

  // Contiguous view of the bytes when the stream keeps them in memory, else nullptr.
  virtual const uint8_t* Data() const { return nullptr; }
};

}  // namespace zar
