#include "platform/read_only_file.h"

#include "platform/errors.h"

namespace zar {

void TReadOnlyFile::ReadAt(int64_t offset, void* buffer, int64_t count) const {
  if (count <= 0) return;
  // A part ends where the part ends, not where the file does: what follows it is no
  // byte of the part, however much the file holds.
  if (offset < 0 || count > size_ - offset || !file_.ReadAt(start_ + offset, buffer, count, path_))
    throw EInOutError(TFileAction::ReadFile, path_, TOwnReason::FileChanged);
}

void TReadOnlyFile::Narrow(int64_t offset, int64_t length) {
  if (offset < 0 || length < 0 || offset > size_ || length > size_ - offset)
    throw Exception("A part beyond the end of \"" + path_ + "\" was asked for");
  start_ += offset;
  size_ = length;
}

std::string TReadOnlyFile::ReadAll() const {
  std::string out;
  out.reserve(static_cast<size_t>(size_));
  char buffer[1 << 16];
  for (;;) {
    const int64_t got = file_.ReadSome(static_cast<int64_t>(out.size()), buffer, sizeof buffer, path_);
    if (got == 0) return out;
    out.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace zar
