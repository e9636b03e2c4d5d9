#pragma once
// An owned POSIX file descriptor and checked writes through it (not for Windows builds).

#ifndef _WIN32

#include <string>
#include <string_view>

namespace zar::detail {

class TUniqueFd {
 public:
  explicit TUniqueFd(int fd) noexcept : fd_(fd) {}
  ~TUniqueFd();
  TUniqueFd(const TUniqueFd&) = delete;
  TUniqueFd& operator=(const TUniqueFd&) = delete;

  int Get() const noexcept { return fd_; }
  bool Valid() const noexcept { return fd_ >= 0; }
  // Closes now; EInOutError "Cannot write file" naming path when the close reports an
  // error (data that never reached the file).
  void Close(const std::string& path);

 private:
  int fd_;
};

// Writes every byte at the current offset, retrying short writes; EInOutError naming
// path on any failure.
void WriteAll(int fd, std::string_view bytes, const std::string& path);

}  // namespace zar::detail

#endif
