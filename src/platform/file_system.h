#pragma once
// Tests and changes of the file tree, and reading a file whole. Paths are UTF-8.

#include <string>

namespace zar {

// A regular file (a symbolic link counts when its target is one; a directory does not).
bool FileExists(const std::string& path);
// A directory (a symbolic link counts when its target is one).
bool DirectoryExists(const std::string& path);
// A symbolic link itself, whatever it points to.
bool IsSymbolicLink(const std::string& path);
// One directory whose parent must exist; false when it could not be made.
bool CreateDir(const std::string& path);
// The directory with all missing parents; false when it could not be made.
bool ForceDirectories(const std::string& path);
// Removes a file or an empty directory; false when nothing was removed.
bool RemovePath(const std::string& path);

// The whole content of a regular file. EInOutError naming path when it cannot be opened
// or read, or is no regular file (a FIFO or device never blocks the call).
std::string ReadFileBytes(const std::string& path);

}  // namespace zar
