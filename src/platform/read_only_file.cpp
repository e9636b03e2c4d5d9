#include "platform/read_only_file.h"

#include "platform/errors.h"

namespace zar {

void TReadOnlyFile::ReadAt(int64_t offset, void* buffer, int64_t count) const {
  if (count <= 0) return;
  if (offset < 0 || !file_.ReadAt(offset, buffer, count, path_))
    throw EInOutError(TFileAction::ReadFile, path_, TOwnReason::FileChanged);
}

}  // namespace zar
