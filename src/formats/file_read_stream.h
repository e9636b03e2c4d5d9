#pragma once
// A read-only stream over a file opened for positioned reads. Several streams may share
// one file, each with its own position, so that entries can be read side by side.
// Given a read-ahead, one positioned read fills that much of the file and the reads that
// fall inside it are served from memory: the entries of a package lie side by side, most
// of them small, and a call into the system for each cost more than reading it. Reads as
// large as the read-ahead go straight to the file, uncopied.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/stream.h"
#include "platform/read_only_file.h"

namespace zar {

class TFileReadStream final : public TStream {
 public:
  // What a thread that unpacks entry after entry reads ahead.
  static constexpr size_t kEntriesReadAhead = 256 << 10;

  // file must outlive the stream.
  explicit TFileReadStream(const TReadOnlyFile& file, size_t readAhead = 0) : file_(file), readAhead_(readAhead) {}

  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override { position_ = position; }
  int64_t Size() const override { return file_.Size(); }
  // Throw "Stream write error": the package is only read.
  void SetSize(int64_t size) override;
  void Write(const void* buffer, int64_t count) override;
  // EInOutError when the file shrank below the bytes it promised; bytes read ahead that
  // it no longer holds fail no read that does not need them.
  int64_t Read(void* buffer, int64_t count) override;

 private:
  const TReadOnlyFile& file_;
  const size_t readAhead_;
  std::unique_ptr<uint8_t[]> ahead_;
  int64_t aheadStart_ = 0;  // where in the file the bytes read ahead begin
  int64_t aheadFilled_ = 0;
  int64_t position_ = 0;
};

}  // namespace zar
