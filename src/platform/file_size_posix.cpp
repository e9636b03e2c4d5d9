/*
 * Asks fstat of the open descriptor for the size, so no path is looked up again; a failure throws
 * with errno and path.
 */
#include "platform/file_size.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/errors.h"

namespace zar {

int64_t FileSize(const TFileHandle& file, const std::string& path) {
  struct stat info {};
  if (::fstat(static_cast<int>(file.Get()), &info) != 0) throw EInOutError::FromErrno(TFileAction::ReadFile, path, errno);
  return static_cast<int64_t>(info.st_size);
}

}  // namespace zar
