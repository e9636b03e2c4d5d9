#pragma once
// Tests and changes of the file tree, and reading a file whole. Paths are UTF-8.

#include <string>
#include <vector>

#include "platform/file_handle.h"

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

// Whether anything stands at path, a link (a dangling one included) or a folder.
bool PathExists(const std::string& path);
// A regular file with the owner's execute bit (always false on Windows, which has none).
bool HasExecuteBit(const std::string& path);
// Renames from to to, replacing a file that stands there; false when it could not.
bool RenamePath(const std::string& from, const std::string& to);
// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& path);
// Opens path for writing at its end, creating it when missing. EInOutError "Cannot
// create file" naming path.
TFileHandle OpenForAppend(const std::string& path);

// The whole content of a regular file. EInOutError naming path when it cannot be opened
// or read, or is no regular file (a FIFO or device never blocks the call).
std::string ReadFileBytes(const std::string& path);

}  // namespace zar
