#include "platform/read_only_file.h"

#include "platform/errors.h"

namespace zar {

void TReadOnlyFile::ReadAt(int64_t offset, void* buffer, int64_t count) const {
  if (count <= 0) return;
  if (offset < 0 || !file_.ReadAt(offset, buffer, count, path_))
    throw EInOutError("Cannot read file", path_, "the file changed while it was read");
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
