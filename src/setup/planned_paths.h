#pragma once
// The files and folders that one install run will write below the install directory,
// checked as the plan names them, before anything is written: a name this system cannot
// hold, a path too long for it, a file where a folder must go, two names that this
// system takes for one file, or the install's own record would otherwise fail half-way
// or overwrite something silently.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zar {

// Exception naming the start of path when this system cannot open a path that long.
void RefuseLongPath(const std::string& path);

class TPlannedPaths {
 public:
  // Paths are given relative to the install directory, "\" or "/"-separated; empty and
  // "." levels of folders lead nowhere and are passed over.
  explicit TPlannedPaths(std::string installDir) : installDir_(std::move(installDir)) {}

  // A folder that the run makes; name: what the package calls it, for messages.
  // The object keeps both texts where they lie: they must outlive it.
  void AddFolder(std::string_view relative, std::string_view name);
  // A file that the run writes; the same entry named twice the very same way is fine.
  void AddFile(std::string_view relative, std::string_view name);

 private:
  // A plan may name hundreds of thousands of files: a node copies no text.
  struct TNode {
    bool File = false;
    std::string_view Relative;  // a file's path as given
    std::string_view Name;      // the package's name for it
  };

  // The node of component below parent, made as a folder or a file when missing.
  uint32_t Step(uint32_t parent, std::string_view component, bool file, std::string_view relative,
                std::string_view name);

  std::string installDir_;
  // Key: the parent's number, a NUL and the component's NameKey.
  std::unordered_map<std::string, uint32_t> children_;
  std::vector<TNode> nodes_ = {TNode{}};  // 0: the install directory
};

}  // namespace zar
