#include "setup/installed_file.h"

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

bool LooksExecutable(std::string_view content) {
  return content.starts_with("\x7F" "ELF") || content.starts_with("#!");
}

#ifdef _WIN32

void WriteInstalledFile(const std::string& path, std::string_view bytes) { WriteFileBytes(path, bytes); }

#else

namespace {

mode_t CurrentUmask() {
  // The only way to read the umask is to set it; the run is single-threaded.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

void WriteInstalledFile(const std::string& path, std::string_view bytes) {
  const bool executable = LooksExecutable(bytes);
  detail::TUniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, executable ? 0777 : 0666));
  if (!fd.Valid()) throw EInOutError::FromErrno("Cannot create file", path, errno);
  detail::WriteAll(fd.Get(), bytes, path);
  if (executable) {
    // A file that existed before keeps its old mode through O_TRUNC, so the bits are
    // added explicitly.
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) throw EInOutError::FromErrno("Cannot write file", path, errno);
    const mode_t wanted = (info.st_mode & 07777) | (0111 & ~CurrentUmask());
    if (wanted != (info.st_mode & 07777) && ::fchmod(fd.Get(), wanted) != 0)
      throw EInOutError::FromErrno("Cannot write file", path, errno);
  }
  fd.Close(path);
}

#endif

}  // namespace zar
