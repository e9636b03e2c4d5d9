#pragma once
// The files and folders that one install run will write below the install directory,
// checked as the plan names them, before anything is written: a name this system cannot
// hold, a path too long for it, a file where a folder must go, two names that this
// system takes for one file, or the install's own record would otherwise fail half-way
// or overwrite something silently.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/hash_slots.h"

namespace zar {

// Exception naming the start of path when this system cannot open a path that long.
void RefuseLongPath(const std::string& path);

class TPlannedPaths {
 public:
  // Paths are given relative to the install directory, "\" or "/"-separated; empty and
  // "." levels of folders lead nowhere and are passed over.
  explicit TPlannedPaths(std::string installDir) : installDir_(std::move(installDir)) {}

  // Room for about this many files and folders at once, so that the tables are not grown
  // (and copied) step by step.
  void Reserve(size_t count);
  // A folder that the run makes; name: what the package calls it, for messages.
  // The object keeps both texts where they lie: they must outlive it.
  void AddFolder(std::string_view relative, std::string_view name);
  // A file that the run writes; the same entry named twice the very same way is fine.
  void AddFile(std::string_view relative, std::string_view name);

 private:
  // A plan may name hundreds of thousands of files: a node copies no text, and the nodes
  // below each folder are found through one open table of numbers, not a map of strings.
  struct TNode {
    std::string_view Text;  // a file: its path as given; a folder: its component
    std::string_view Name;  // the package's name for it
    uint32_t Parent = 0;
    uint32_t At = 0;        // where the component starts in Text, with kFileBit for a file
    bool File() const { return (At & kFileBit) != 0; }
    std::string_view Component() const { return Text.substr(At & ~kFileBit); }
  };
  static constexpr uint32_t kFileBit = 1u << 31;

  // The node of component below parent, made as a folder or a file when missing.
  uint32_t Step(uint32_t parent, std::string_view component, bool file, std::string_view relative,
                std::string_view name);

  std::string installDir_;
  std::vector<TNode> nodes_ = {TNode{}};  // 0: the install directory
  THashSlots slots_;                      // the nodes below the install directory, by parent and name
};

}  // namespace zar
