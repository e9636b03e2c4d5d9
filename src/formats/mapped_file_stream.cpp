/*
 * Opens a file read-only, maps all of it and closes the handle at once, because the mapping keeps
 * the contents reachable until the destructor unmaps it. The Windows and POSIX builds differ only
 * in the constructor and destructor. An empty file is never mapped: Data() stays null and Size()
 * is 0, so Read returns nothing. Writing and resizing throw, and reading copies out of the mapping
 * and moves the position.
 */
#include "formats/mapped_file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "formats/errors.h"

#ifdef _WIN32
#include <windows.h>
#include "formats/utf8.h"
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zar {

namespace {
const char kOpenAction[] = "Cannot open file";
}

#ifdef _WIN32

TMappedFileStream::TMappedFileStream(const std::string& path) {
  const std::wstring wide = Utf8ToWide(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw EInOutError(std::string(kOpenAction) + " \"" + path + "\"");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    CloseHandle(file);
    throw EInOutError(std::string(kOpenAction) + " \"" + path + "\"");
  }
  size_ = size.QuadPart;
  if (size_ > 0) {
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) {
      mapping_ = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      // The view keeps the mapping object alive by itself, so its handle can be closed right after
      // mapping.
      CloseHandle(mapping);
    }
    // This also covers a failed CreateFileMappingW, since mapping_ is still null then.
    if (mapping_ == nullptr) {
      CloseHandle(file);
      throw EInOutError("Cannot map file \"" + path + "\"");
    }
    data_ = static_cast<const uint8_t*>(mapping_);
  }
  CloseHandle(file);
}

TMappedFileStream::~TMappedFileStream() {
  if (mapping_ != nullptr) UnmapViewOfFile(mapping_);
}

#else

TMappedFileStream::TMappedFileStream(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError::FromErrno(kOpenAction, path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // errno is saved first because close may overwrite it.
    const int err = errno;
    ::close(fd);
    throw EInOutError::FromErrno(kOpenAction, path, err);
  }
  // Directories and devices cannot be mapped as a whole file; any non-regular file is reported as
  // EISDIR.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EInOutError::FromErrno(kOpenAction, path, EISDIR);
  }
  size_ = st.st_size;
  if (size_ > 0) {
    void* p = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
      const int err = errno;
      ::close(fd);
      throw EInOutError::FromErrno("Cannot map file", path, err);
    }
    data_ = static_cast<const uint8_t*>(p);
  }
  ::close(fd);
}

TMappedFileStream::~TMappedFileStream() {
  // size_ is the length that was mapped, and data_ is null exactly when nothing was.
  if (data_ != nullptr) ::munmap(const_cast<uint8_t*>(data_), static_cast<size_t>(size_));
}

#endif

void TMappedFileStream::SetSize(int64_t) { throw Exception("Stream write error"); }

void TMappedFileStream::Write(const void*, int64_t) { throw Exception("Stream write error"); }

int64_t TMappedFileStream::Read(void* buffer, int64_t count) {
  // A count larger than what is left is cut to it; at or past the end n is 0 or less and nothing
  // is copied.
  const int64_t n = std::min(count, Remaining());
  if (n <= 0) return 0;
  std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

}  // namespace zar
