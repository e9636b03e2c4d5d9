#pragma once
// What a folder tree holds, recorded so that a test (or a fuzz harness) can tell
// afterwards whether anything in it was created, removed or changed. Needs no test
// framework.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zar::testing {

// Path relative to the root ("/" separated) -> what lies there.
using TTreeSnapshot = std::map<std::string, std::string>;

// What lies at path, without following a link: "folder", "link -> target", "file" with
// its mode, size and a hash of its content, or the kind of anything else; "" for nothing.
inline std::string DescribePath(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "";
  const std::string mode = std::to_string(info.st_mode & 07777);
  if (S_ISDIR(info.st_mode)) return "folder " + mode;
  if (S_ISLNK(info.st_mode)) {
    std::error_code error;
    return "link -> " + std::filesystem::read_symlink(path, error).string();
  }
  if (S_ISREG(info.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    return "file " + mode + " " + std::to_string(content.size()) + " bytes #" +
           std::to_string(std::hash<std::string>{}(content));
  }
  if (S_ISFIFO(info.st_mode)) return "fifo " + mode;
  return "other " + std::to_string(info.st_mode);
}

// Everything below root except the subtrees in skip (absolute paths spelled as they
// are reached from root; a skipped path is left out itself as well). Links are
// recorded, never followed.
inline TTreeSnapshot SnapshotTree(const std::filesystem::path& root, const std::vector<std::filesystem::path>& skip = {}) {
  TTreeSnapshot snapshot;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(root, error), end;
  for (; !error && it != end; it.increment(error)) {
    const std::filesystem::path& path = it->path();
    if (std::find(skip.begin(), skip.end(), path) != skip.end()) {
      it.disable_recursion_pending();
      continue;
    }
    snapshot[path.lexically_relative(root).generic_string()] = DescribePath(path);
  }
  return snapshot;
}

// One line per difference: "+ path: what" (new), "- path: what" (gone), "~ path: before
// => after" (changed). Empty when the two agree.
inline std::vector<std::string> TreeChanges(const TTreeSnapshot& before, const TTreeSnapshot& after) {
  std::vector<std::string> changes;
  for (const auto& [path, what] : before) {
    const auto found = after.find(path);
    if (found == after.end()) {
      changes.push_back("- " + path + ": " + what);
    } else if (found->second != what) {
      changes.push_back("~ " + path + ": " + what + " => " + found->second);
    }
  }
  for (const auto& [path, what] : after) {
    if (!before.contains(path)) changes.push_back("+ " + path + ": " + what);
  }
  return changes;
}

// Whether path lies inside folder (or is it), judged on the normalised spellings.
inline bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace zar::testing
