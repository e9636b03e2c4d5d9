#pragma once
// A private world for one setup test: a temporary folder that holds the package folder
// (made the current directory), the temp folder ($TMPDIR), the home folder ($HOME) and
// the XDG folders. Everything is put back when the environment ends.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/archive_writer.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "package_text.h"
#include "test_support.h"

namespace zar::testing {

class TSetupEnvironment {
 public:
  TSetupEnvironment() : oldCwd_(std::filesystem::current_path()) {
    for (const char* dir : {"pkg", "tmp", "home", "xdg/config", "xdg/data", "xdg/cache", "xdg/state", "xdg/runtime"})
      std::filesystem::create_directories(root_.Path() / dir);
    SetVar("TMPDIR", root_ / "tmp");
    SetVar("HOME", root_ / "home");
    SetVar("XDG_CONFIG_HOME", root_ / "xdg/config");
    SetVar("XDG_DATA_HOME", root_ / "xdg/data");
    SetVar("XDG_CACHE_HOME", root_ / "xdg/cache");
    SetVar("XDG_STATE_HOME", root_ / "xdg/state");
    SetVar("XDG_RUNTIME_DIR", root_ / "xdg/runtime");
    SetVar("XDG_CONFIG_DIRS", root_ / "xdg/config");
    SetVar("XDG_DATA_DIRS", root_ / "xdg/data");
    std::filesystem::current_path(root_.Path() / "pkg");
  }
  ~TSetupEnvironment() {
    std::error_code ignored;
    std::filesystem::current_path(oldCwd_, ignored);
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }
  TSetupEnvironment(const TSetupEnvironment&) = delete;
  TSetupEnvironment& operator=(const TSetupEnvironment&) = delete;

  // Sets (value) or removes (nullopt) a variable, remembering the old value once.
  void SetVar(const std::string& name, const std::optional<std::string>& value) {
    bool known = false;
    for (const auto& entry : saved_) known = known || entry.first == name;
    if (!known) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

  const TTempDir& Root() const { return root_; }
  std::string Package() const { return root_ / "pkg"; }
  std::string Temp() const { return root_ / "tmp"; }
  std::string Home() const { return root_ / "home"; }
  std::string Archive() const { return root_ / "pkg/myzib.dat"; }
  // A path inside the temporary folder.
  std::string operator/(const std::string& name) const { return root_ / name; }

  void SaveArchive(const TArchiveWriter& writer) const { writer.Save(Archive()); }

 private:
  TTempDir root_;
  std::filesystem::path oldCwd_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};


}  // namespace zar::testing
