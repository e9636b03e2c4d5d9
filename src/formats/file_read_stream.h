#pragma once
// A read-only stream over a file opened for positioned reads. Several streams may share
// one file, each with its own position, so that entries can be read side by side.

#include <cstdint>

#include "formats/stream.h"
#include "platform/read_only_file.h"

namespace zar {

class TFileReadStream final : public TStream {
 public:
  // file must outlive the stream.
  explicit TFileReadStream(const TReadOnlyFile& file) : file_(file) {}

  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override { position_ = position; }
  int64_t Size() const override { return file_.Size(); }
  // Throw "Stream write error": the package is only read.
  void SetSize(int64_t size) override;
  void Write(const void* buffer, int64_t count) override;
  // EInOutError when the file shrank below the bytes it promised.
  int64_t Read(void* buffer, int64_t count) override;

 private:
  const TReadOnlyFile& file_;
  int64_t position_ = 0;
};

}  // namespace zar
