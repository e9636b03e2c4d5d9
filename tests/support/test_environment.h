#pragma once
// A private world for one test that runs the setup flow, the wizard or the zar tool: a
// temporary folder that holds the package folder (made the current directory, where
// start-up looks for myzib.dat), the temp folder ($TMPDIR), the home folder ($HOME) and
// the XDG folders. The old current directory and variables come back when it ends.

#include <filesystem>
#include <optional>
#include <string>

#include "formats/archive_writer.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

namespace zar::testing {

class TTestEnvironment {
 public:
  TTestEnvironment() : oldCwd_(std::filesystem::current_path()) {
    for (const char* dir : {"pkg", "tmp", "home", "xdg/config", "xdg/data", "xdg/cache", "xdg/state", "xdg/runtime"})
      std::filesystem::create_directories(root_.Path() / dir);
    // The runtime folder must be private, or Qt refuses it.
    std::filesystem::permissions(root_.Path() / "xdg/runtime", std::filesystem::perms::owner_all);
    env_.Set("TMPDIR", root_ / "tmp");
    env_.Set("HOME", root_ / "home");
    env_.Set("XDG_CONFIG_HOME", root_ / "xdg/config");
    env_.Set("XDG_DATA_HOME", root_ / "xdg/data");
    env_.Set("XDG_CACHE_HOME", root_ / "xdg/cache");
    env_.Set("XDG_STATE_HOME", root_ / "xdg/state");
    env_.Set("XDG_RUNTIME_DIR", root_ / "xdg/runtime");
    env_.Set("XDG_CONFIG_DIRS", root_ / "xdg/config");
    env_.Set("XDG_DATA_DIRS", root_ / "xdg/data");
    std::filesystem::current_path(root_.Path() / "pkg");
  }
  ~TTestEnvironment() {
    // Out of the folder before it goes; the variables come back with env_.
    std::error_code ignored;
    std::filesystem::current_path(oldCwd_, ignored);
  }
  TTestEnvironment(const TTestEnvironment&) = delete;
  TTestEnvironment& operator=(const TTestEnvironment&) = delete;

  // Sets (value) or removes (nullopt) a variable until the environment ends.
  void SetVar(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      env_.Set(name, *value);
    else
      env_.Unset(name);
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
  TTempDir root_;  // declared first: removed last, after the directory and variables are back
  TScopedEnv env_;
  std::filesystem::path oldCwd_;
};

}  // namespace zar::testing
