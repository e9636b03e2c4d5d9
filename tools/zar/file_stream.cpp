/*
 * Wraps a C stdio file, either an anonymous temporary one or a newly created path, as a read-write
 * stream that tracks its own position, size and last access. Reads and writes go through SeekFor,
 * which repositions the stdio stream only when its offset differs from the tracked position or the
 * access direction changes. Failures throw EInOutError with the file's name.
 */
#include "file_stream.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "formats/errors.h"

namespace zar {

TFileStream::TFileStream() : file_(std::tmpfile()), name_("temporary file") {
  if (file_ == nullptr) Fail("Cannot create file", errno);
}

TFileStream::TFileStream(const std::string& path) : name_(path) {
  // O_EXCL: never write through a file or link that someone placed there before us.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) Fail("Cannot create file", errno);
  file_ = ::fdopen(fd, "w+b");
  if (file_ == nullptr) {
    // errno is saved before close can change it.
    const int err = errno;
    ::close(fd);
    Fail("Cannot create file", err);
  }
}

TFileStream::~TFileStream() {
  if (file_ != nullptr) std::fclose(file_);
}

void TFileStream::Close() {
  if (file_ == nullptr) return;
  // file_ is cleared first, so a failed close throws without the destructor closing the stream
  // again.
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) Fail("Cannot write file", errno);
}

void TFileStream::Fail(const char* action, int err) const {
  // A zero errno is reported as EIO, so the error always carries a cause.
  throw EInOutError::FromErrno(action, name_, err != 0 ? err : EIO);
}

void TFileStream::SeekFor(TLastAccess access) {
  // C requires a seek between a write and a following read (and the reverse).
  if (fileOffset_ == position_ && (last_ == access || last_ == TLastAccess::kNone)) {
    last_ = access;
    return;
  }
  if (::fseeko(file_, static_cast<off_t>(position_), SEEK_SET) != 0) Fail("Cannot seek in file", errno);
  fileOffset_ = position_;
  last_ = access;
}

void TFileStream::SetSize(int64_t size) {
  if (file_ == nullptr) Fail("Cannot write file", EBADF);
  size = std::max<int64_t>(size, 0);
  // Buffered writes are flushed first, so they cannot land past the new end after truncation.
  if (std::fflush(file_) != 0) Fail("Cannot write file", errno);
  if (::ftruncate(::fileno(file_), static_cast<off_t>(size)) != 0) Fail("Cannot write file", errno);
  size_ = size;
  position_ = std::min(position_, size_);
  last_ = TLastAccess::kNone;
  // The stdio offset is unknown after truncation, so -1 forces the next access to seek.
  fileOffset_ = -1;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  const int64_t n = std::min(count, Remaining());
  if (n <= 0 || file_ == nullptr) return 0;
  SeekFor(TLastAccess::kRead);
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(n), file_);
  if (got < static_cast<size_t>(n) && std::ferror(file_)) Fail("Cannot read file", errno);
  position_ += static_cast<int64_t>(got);
  fileOffset_ = position_;
  return static_cast<int64_t>(got);
}

void TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return;
  if (position_ < 0) throw Exception("Stream write error");
  if (file_ == nullptr) Fail("Cannot write file", EBADF);
  SeekFor(TLastAccess::kWrite);
  if (std::fwrite(buffer, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count))
    Fail("Cannot write file", errno);
  position_ += count;
  fileOffset_ = position_;
  size_ = std::max(size_, position_);
}

}  // namespace zar
