#pragma once
// The entries of one folder, for packing a folder tree.

#include <cstdint>
#include <string>
#include <vector>

namespace zar {

struct TDirectoryEntry {
  std::string Name;   // the entry's own name, UTF-8
  bool IsDirectory;   // a folder, or a link to one
  bool IsLink;        // a symbolic link (Windows: a reparse point), whatever it points to
  int64_t Size;       // bytes of a file (of a link's target); 0 for a folder
};

// The entries of folder without "." and "..", in the order the system gives them.
// EInOutError "Cannot read folder \"folder\": reason" when it cannot be listed.
std::vector<TDirectoryEntry> ListDirectory(const std::string& folder);

}  // namespace zar
