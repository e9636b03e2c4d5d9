#pragma once
// Refusing what a package may not do to the file tree: leave the install directory, or
// write through a link that someone placed inside it.

#include <string>
#include <cstdint>
#include <unordered_map>

namespace zar {

// Exception "安装包中的路径不安全：\"path\"".
[[noreturn]] void RefuseUnsafePath(const std::string& path);

// Refuses folders below the install directory that exist as symbolic links. The install
// directory itself and the folders above it may be links: the user chose them.
class TLinkedFolderCheck {
 public:
  explicit TLinkedFolderCheck(std::string installDir) : installDir_(std::move(installDir)) {}
  // Exception "安装目录中有链接：\"path\"" when a folder of relative (a
  // path below the install directory, "\" or "/"-separated) is a link. Each folder is
  // looked at once: thousands of rows in one folder cost one look, and deep folders cost
  // memory for their levels, not for every path leading to them.
  void Refuse(const std::string& relative);

 private:
  std::string installDir_;
  // Each folder looked at, as its parent's number, a "/" and its name; the value is its
  // own number (0: the install directory).
  std::unordered_map<std::string, uint32_t> seen_;
};

}  // namespace zar
