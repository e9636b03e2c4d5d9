#pragma once
// Refusing what a package may not do to the file tree: leave the install directory, or
// write through a link that someone placed inside it.

#include <string>
#include <unordered_set>

namespace zar {

// Exception "Unsafe path in the package: \"path\"".
[[noreturn]] void RefuseUnsafePath(const std::string& path);

// Refuses folders below the install directory that exist as symbolic links. The install
// directory itself and the folders above it may be links: the user chose them.
class TLinkedFolderCheck {
 public:
  explicit TLinkedFolderCheck(std::string installDir) : installDir_(std::move(installDir)) {}
  // Exception "The install directory holds a link: \"path\"" when a folder of relative (a
  // path below the install directory, "\" or "/"-separated) is a link. Each folder is
  // looked at once: thousands of rows in one folder cost one look.
  void Refuse(const std::string& relative);

 private:
  std::string installDir_;
  std::unordered_set<std::string> seen_;
};

}  // namespace zar
