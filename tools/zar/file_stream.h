#pragma once
// A read-write stream over a file on disk, for inflated entries that may be larger than
// the memory we want to spend on them. Writes are buffered; the stream tracks its own
// position and size so that position changes cost nothing until the next read or write.

#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/stream.h"

namespace zar {

class TFileStream final : public TStream {
 public:
  // An unnamed scratch file in the system's temporary folder, gone when closed.
  // EInOutError when none can be made.
  TFileStream();
  // Creates path, which must not exist yet; EInOutError naming it otherwise.
  explicit TFileStream(const std::string& path);
  // Closes without reporting errors; call Close() to learn whether the data arrived.
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override { position_ = position; }
  int64_t Size() const override { return size_; }
  void SetSize(int64_t size) override;
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* buffer, int64_t count) override;

  // Flushes and closes; EInOutError when buffered bytes could not be written.
  void Close();

 private:
  enum class TLastAccess { kNone, kRead, kWrite };
  // Moves the file's own offset to position_ when it is elsewhere or the direction changes.
  void SeekFor(TLastAccess access);
  [[noreturn]] void Fail(const char* action, int err) const;

  std::FILE* file_ = nullptr;
  std::string name_;
  int64_t position_ = 0;
  int64_t size_ = 0;
  int64_t fileOffset_ = 0;
  TLastAccess last_ = TLastAccess::kNone;
};

}  // namespace zar
