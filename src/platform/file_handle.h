#pragma once
// The one owner of an open file of the operating system: a descriptor on POSIX systems, a
// HANDLE on Windows. Both fit an intptr_t, and both systems call -1 "no file"
// (INVALID_HANDLE_VALUE is (HANDLE)-1), so one opaque type serves without system headers.

#include <cstdint>
#include <string>
#include <string_view>

namespace zar {

class TFileHandle {
 public:
  using TNative = intptr_t;
  static constexpr TNative kInvalid = -1;

  TFileHandle() noexcept = default;
  explicit TFileHandle(TNative native) noexcept : native_(native) {}
  // Closes without reporting: call Close() where written data must be known to be safe.
  ~TFileHandle() { CloseQuietly(native_); }
  TFileHandle(TFileHandle&& other) noexcept : native_(other.Release()) {}
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;

  TNative Get() const noexcept { return native_; }
  bool Valid() const noexcept { return native_ != kInvalid; }
  // Gives up ownership; the handle is invalid afterwards.
  TNative Release() noexcept {
    const TNative native = native_;
    native_ = kInvalid;
    return native;
  }
  // Closes now. EInOutError "Cannot write file" naming path when the system reports that
  // written data may not have reached the file. Invalid afterwards either way.
  void Close(const std::string& path);

  // Writes every byte at the current offset; EInOutError "Cannot write file" naming path.
  void WriteAll(std::string_view bytes, const std::string& path);
  // Exactly count bytes at offset; false when the file ends before (it shrank), and
  // EInOutError "Cannot read file" naming path for any other failure.
  bool ReadAt(int64_t offset, void* buffer, int64_t count, const std::string& path) const;
  // At most count bytes at offset, in one request to the system: how many came, 0 at the
  // end of the file. EInOutError "Cannot read file" naming path.
  int64_t ReadSome(int64_t offset, void* buffer, int64_t count, const std::string& path) const;
  // Flushes the file's data to the disk; EInOutError "Cannot write file" naming path.
  void Sync(const std::string& path);

 private:
  // The system's close, its result not asked; nothing for kInvalid. One per platform.
  static void CloseQuietly(TNative native) noexcept;

  TNative native_ = kInvalid;
};

}  // namespace zar
