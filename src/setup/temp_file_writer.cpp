#include "setup/temp_file_writer.h"

#include "formats/errors.h"

#ifdef _WIN32
#include "formats/file_io.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "setup/detail/posix_file.h"
#endif

namespace zar {

#ifdef _WIN32

// The Windows temp folder belongs to the user alone.
void WriteSharedTempFile(const std::string& path, std::string_view bytes) { WriteFileBytes(path, bytes); }

#else

void WriteSharedTempFile(const std::string& path, std::string_view bytes) {
  // O_NONBLOCK keeps a FIFO planted under the name from blocking the open; it is refused
  // below as no regular file. No O_TRUNC: nothing is changed before the checks pass.
  detail::TUniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd.Valid()) throw EInOutError::FromErrno("Cannot create file", path, errno);
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) throw EInOutError::FromErrno("Cannot create file", path, errno);
  const auto refuse = [&path](const char* why) { return EInOutError("Cannot create file \"" + path + "\": " + why); };
  if (!S_ISREG(info.st_mode)) throw refuse("not a regular file");
  if (info.st_uid != ::geteuid()) throw refuse("owned by another user");
  if (info.st_nlink > 1) throw refuse("the file has further hard links");
  if (::ftruncate(fd.Get(), 0) != 0) throw EInOutError::FromErrno("Cannot write file", path, errno);
  detail::WriteAll(fd.Get(), bytes, path);
  fd.Close(path);
}

#endif

}  // namespace zar
