/*
 * Whole-file reads and writes go through C stdio, with UTF-8 paths converted to wide strings on
 * Windows and passed as bytes elsewhere. A TFileCloser owns each opened FILE, so an exception
 * still closes it. Writers close explicitly so that a failed flush is seen. WriteFileAtomic writes
 * a sibling temporary file and then renames it over the target. The directory helpers use
 * std::filesystem's error_code overloads and report false instead of throwing.
 */
#include "formats/file_io.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "formats/errors.h"

#ifdef _WIN32
#include <windows.h>
#include "formats/utf8.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zar {

namespace fs = std::filesystem;

namespace {

fs::path FsPath(const std::string& utf8) {
#ifdef _WIN32
  return fs::path(Utf8ToWide(utf8));
#else
  return fs::path(utf8);
#endif
}

std::FILE* OpenFile(const std::string& path, bool forWriting) {
#ifdef _WIN32
  return _wfopen(Utf8ToWide(path).c_str(), forWriting ? L"wb" : L"rb");
#else
  // The 'e' mode flag asks for close-on-exec where the C library supports it, so the descriptor
  // does not pass to child processes.
  return std::fopen(path.c_str(), forWriting ? "wbe" : "rbe");
#endif
}

class TFileCloser {
 public:
  explicit TFileCloser(std::FILE* f) : f_(f) {}
  ~TFileCloser() {
    if (f_ != nullptr) std::fclose(f_);
  }
  TFileCloser(const TFileCloser&) = delete;
  TFileCloser& operator=(const TFileCloser&) = delete;
  // Closes now, reporting whether buffered data reached the file.
  bool Close() {
    const bool ok = std::fclose(f_) == 0;
    f_ = nullptr;
    return ok;
  }

 private:
  std::FILE* f_;
};

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  std::FILE* f = OpenFile(path, false);
  if (f == nullptr) throw EInOutError::FromErrno("Cannot open file", path, errno);
  TFileCloser closer(f);
  std::string out;
  char buffer[1 << 16];
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, f);
    out.append(buffer, got);
    // A short read means end of file or an error; ferror below tells which.
    if (got < sizeof buffer) break;
  }
  // fread need not set errno, so EIO is reported when errno is 0.
  if (std::ferror(f)) throw EInOutError::FromErrno("Cannot read file", path, errno ? errno : EIO);
  return out;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::FILE* f = OpenFile(path, true);
  if (f == nullptr) throw EInOutError::FromErrno("Cannot create file", path, errno);
  TFileCloser closer(f);
  // Empty content skips fwrite, which leaves the file created and truncated to zero bytes.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
    throw EInOutError::FromErrno("Cannot write file", path, errno ? errno : EIO);
  if (!closer.Close()) throw EInOutError::FromErrno("Cannot write file", path, errno ? errno : EIO);
}

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
  std::random_device random;
  const std::string temp = path + ".tmp" + std::to_string(random() % 1000000);
  try {
    WriteFileBytes(temp, bytes);
  } catch (...) {
    std::error_code ignored;
    fs::remove(FsPath(temp), ignored);
    throw;
  }
  std::error_code ec;
  // std::filesystem::rename replaces an existing file at path; on failure the temporary file is
  // removed so that none is left beside it.
  fs::rename(FsPath(temp), FsPath(path), ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(FsPath(temp), ignored);
    throw EInOutError("Cannot write file \"" + path + "\": " + ec.message());
  }
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(FsPath(path), ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(FsPath(path), ec);
}

bool CreateDir(const std::string& path) {
  std::error_code ec;
  // create_directory returns false when the directory already exists, so an existing directory
  // also gives false here.
  return !path.empty() && fs::create_directory(FsPath(path), ec) && !ec;
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  std::error_code ec;
  // The error is ignored and success is judged by testing again, which also counts a directory
  // that another process made meanwhile.
  fs::create_directories(FsPath(path), ec);
  return DirectoryExists(path);
}

}  // namespace zar
