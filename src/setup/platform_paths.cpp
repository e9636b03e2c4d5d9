/*
 * Implements the platform path rules. On Windows it uses the Win32 calls and converts their
 * results to UTF-8; elsewhere it uses the environment, the account database and std::filesystem.
 * The separator helpers only work on text and never touch the file system. Of the directory
 * helpers, only CurrentDirectory throws; the others return a fixed or empty text.
 */
#include "setup/platform_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "formats/errors.h"

#ifdef _WIN32
#include <windows.h>

#include "formats/utf8.h"
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace zar {

bool IsPathDelim(char c) {
#ifdef _WIN32
  return c == '\\';
#else
  return c == '\\' || c == '/';
#endif
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // The separator is always added, so a dir already ending in one gives two: JoinPath("/tmp/",
  // "a") is "/tmp//a".
  path += kPathDelim;
  path += name;
  return path;
}

std::string ToNativeSeparators(std::string_view path) {
  std::string out(path);
#ifndef _WIN32
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
#endif
  return out;
}

std::string WithoutTrailingDelim(std::string_view path) {
  // Only one separator is removed: "a//" becomes "a/".
  if (!path.empty() && IsPathDelim(path.back())) path.remove_suffix(1);
  return std::string(path);
}

#ifdef _WIN32

std::string InstallDirPrefix() { return "C:\\MyProgram\\"; }

std::string SystemTempPath() {
  // The temp path is asked for through the ANSI interface, with room for 255 characters.
  char buffer[256] = {};
  const DWORD length = GetTempPathA(255, buffer);
  // A result above 255 is the length the path would need, and nothing usable was written, so it is
  // treated like failure.
  if (length == 0 || length > 255) return {};
  return AnsiToUtf8(std::string_view(buffer, length));
}

std::string FallbackTempPath() { return "c:\\"; }

std::string CurrentDirectory() {
  // Asked with no buffer, the call returns the size including the terminating NUL; the second call
  // returns the length without it, so length >= size means the directory changed between the
  // calls.
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring buffer(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, buffer.data());
  if (length == 0 || length >= size) throw EInOutError("Cannot read the current directory");
  buffer.resize(length);
  return WideToUtf8(buffer);
}

#else

namespace {

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // Without $HOME the account database still knows where the user lives.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may answer -1 when the system sets no limit; 16384 bytes is used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

}  // namespace

std::string InstallDirPrefix() {
  std::string home = HomeDirectory();
  while (!home.empty() && home.back() == '/') home.pop_back();
  return home + "/MyProgram/";
}

std::string SystemTempPath() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  return "/tmp";
}

std::string FallbackTempPath() { return "/tmp/"; }

std::string CurrentDirectory() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::current_path(ec);
  if (ec) throw EInOutError("Cannot read the current directory: " + ec.message());
  return path.string();
}

#endif

}  // namespace zar
