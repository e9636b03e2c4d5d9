#pragma once
// Whole-file reads and writes and directory tests on UTF-8 paths. Every failure raises
// EInOutError naming the path; nothing fails silently.

#include <string>
#include <string_view>

namespace zar {

std::string ReadFileBytes(const std::string& path);
// Creates the file or replaces its whole content; every write is checked.
void WriteFileBytes(const std::string& path, std::string_view bytes);
// Writes to a temporary file beside path, then renames it over path, so that the file
// is never seen half written.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// A regular file (a symbolic link counts when its target is one; a directory does not).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// One directory whose parent must exist; false when it could not be made.
bool CreateDir(const std::string& path);
// The directory with all missing parents; false when it could not be made.
bool ForceDirectories(const std::string& path);

}  // namespace zar
