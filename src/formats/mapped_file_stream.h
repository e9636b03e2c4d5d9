#pragma once
// A read-only stream over a memory-mapped file: the archive reader sees the whole
// package without it being copied into RAM.

#include <cstdint>
#include <string>

#include "formats/stream.h"

namespace zar {

class TMappedFileStream final : public TStream {
 public:
  // Throws EInOutError naming the path when the file cannot be opened or mapped.
  explicit TMappedFileStream(const std::string& path);
  ~TMappedFileStream() override;
  TMappedFileStream(const TMappedFileStream&) = delete;
  TMappedFileStream& operator=(const TMappedFileStream&) = delete;

  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override { position_ = position; }
  int64_t Size() const override { return size_; }
  void SetSize(int64_t size) override;
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* buffer, int64_t count) override;
  const uint8_t* Data() const override { return data_; }

 private:
  const uint8_t* data_ = nullptr;
  int64_t size_ = 0;
  int64_t position_ = 0;
#ifdef _WIN32
  void* mapping_ = nullptr;
#endif
};

}  // namespace zar
