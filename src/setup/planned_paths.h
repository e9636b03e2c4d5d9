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
  void AddFolder(std::string_view relative, const std::string& name);
  // A file that the run writes; the same entry named twice the very same way is fine.
  void AddFile(std::string_view relative, const std::string& name);

 private:
  struct TNode {
    bool File = false;
    std::string Text;  // a file's path as given, levels joined by "/"
    std::string Name;  // the package's name for it
  };

  // The node of component below parent, made as a folder or a file when missing.
  uint32_t Step(uint32_t parent, std::string_view component, bool file, const std::string& text,
                const std::string& name);

  std::string installDir_;
  // Key: the parent's number, a NUL and the component's NameKey.
  std::unordered_map<std::string, uint32_t> children_;
  std::vector<TNode> nodes_ = {TNode{}};  // 0: the install directory
};

}  // namespace zar
