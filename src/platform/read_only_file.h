#pragma once
// A regular file opened for positioned reads, for packages of any size. Reads go through
// the system instead of a memory mapping, so a file that shrinks while it is read (another
// process truncating it) is an error with a message, not a crash.

#include <cstdint>
#include <string>

#include "platform/file_handle.h"

namespace zar {

class TReadOnlyFile {
 public:
  // Opens path without blocking (a FIFO or device never stalls the open) and refuses
  // anything but a regular file: EInOutError "Cannot open file" naming path.
  explicit TReadOnlyFile(std::string path);

  const std::string& Path() const { return path_; }
  // The size when the file was opened; once narrowed, the part's length.
  int64_t Size() const { return size_; }
  // Exactly count bytes at offset (of the part, once narrowed). EInOutError naming the
  // path when the file no longer holds them, or when they reach past the part: "Cannot
  // read file \"…\": the file changed while it was read".
  void ReadAt(int64_t offset, void* buffer, int64_t count) const;
  // Everything from the start to the end as it is now (files of the system's own, such
  // as those in /proc, report no size). EInOutError "Cannot read file" naming the path.
  // Reads the whole file, narrowed or not.
  std::string ReadAll() const;
  // From now on the file is the part of length bytes from offset (of the part so far):
  // a package carried inside a program is read in place, as its own file would be.
  // Exception when the part does not lie inside the file as it was opened.
  void Narrow(int64_t offset, int64_t length);

 private:
  std::string path_;
  TFileHandle file_;
  int64_t size_ = 0;
  int64_t start_ = 0;  // where in the file the part begins
};

}  // namespace zar
