#pragma once
// A read-only stream over a package that reads ahead. The entries of a package lie side by
// side, most of them small: one positioned read fills a window of the file, and the reads of
// the next entries that fall inside it are served from memory instead of each costing a call
// into the system. Reads as large as the window go straight to the file, uncopied.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/stream.h"
#include "platform/read_only_file.h"

namespace zar {

class TReadAheadStream final : public TStream {
 public:
  static constexpr size_t kDefaultWindow = 256 << 10;

  // file must outlive the stream.
  explicit TReadAheadStream(const TReadOnlyFile& file, size_t window = kDefaultWindow);

  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override { position_ = position; }
  int64_t Size() const override { return file_.Size(); }
  // Throw "Stream write error": the package is only read.
  void SetSize(int64_t size) override;
  void Write(const void* buffer, int64_t count) override;
  // EInOutError when the file shrank below the bytes it promised, as TFileReadStream.
  int64_t Read(void* buffer, int64_t count) override;

 private:
  const TReadOnlyFile& file_;
  const size_t window_;
  std::unique_ptr<uint8_t[]> bytes_;
  int64_t start_ = 0;  // where in the file the window's bytes begin
  int64_t filled_ = 0;
  int64_t position_ = 0;
};

}  // namespace zar
