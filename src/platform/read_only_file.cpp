#include "platform/read_only_file.h"

#include "platform/errors.h"

namespace zar {

void TReadOnlyFile::ReadAt(int64_t offset, void* buffer, int64_t count) const {
  if (count <= 0) return;
  // A part ends where the part ends, not where the file does: what follows it is no
  // byte of the part, however much the file holds.
  if (offset < 0 || count > size_ - offset || !file_.ReadAt(start_ + offset, buffer, count, path_))
    throw EInOutError("Cannot read file", path_, "the file changed while it was read");
}

void TReadOnlyFile::Narrow(int64_t offset, int64_t length) {
  if (offset < 0 || length < 0 || offset > size_ || length > size_ - offset)
    throw Exception("A part beyond the end of \"" + path_ + "\" was asked for");
  start_ += offset;
  size_ = length;
}

}  // namespace zar
