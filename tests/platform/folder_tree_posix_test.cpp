// The end-of-run check of a folder tree, on a system that lets held folders be renamed.

#include "platform/folder_tree.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/test_support.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

// The process may hold few descriptors while the tree is made, so that it lets go of most
// of its levels and must open them again to check them.
class TFewDescriptors {
 public:
  explicit TFewDescriptors(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &before_);
    rlimit fewer = before_;
    fewer.rlim_cur = limit;
    setrlimit(RLIMIT_NOFILE, &fewer);
  }
  ~TFewDescriptors() { setrlimit(RLIMIT_NOFILE, &before_); }

 private:
  rlimit before_{};
};

struct TTreeCase {
  const char* Label;
  bool FewDescriptors;
  // Done to the tree below root once every folder was asked for.
  std::function<void(const fs::path& root)> Change;
  // The level the error names, or nullopt when the check passes.
  std::optional<std::string> Named;
};

// Every level asked for is checked once, from the root down, whether it is held open or
// was let go; the first that left its place is named.
TEST(FolderTreeTest, CheckAllNamesTheFirstLevelThatLeftItsPlace) {
  const auto swapForLink = [](const fs::path& root, const std::string& level) {
    fs::rename(root / level, root.parent_path() / "away");
    fs::create_symlink(root.parent_path() / "away", root / level);
  };
  const std::vector<TTreeCase> cases = {
      {"nothing changed", false, [](const fs::path&) {}, std::nullopt},
      {"nothing changed, levels let go", true, [](const fs::path&) {}, std::nullopt},
      {"a level renamed away", false, [](const fs::path& root) { fs::rename(root / "d3/x", root / "d3/y"); },
       "d3/x"},
      {"a parent swapped for a link to itself", false, [&](const fs::path& root) { swapForLink(root, "d3"); }, "d3"},
      {"a level let go, another folder put in its place", true,
       [](const fs::path& root) {
         fs::rename(root / "d1", root / "old");
         fs::create_directories(root / "d1/x");
       },
       "d1"},
  };
  for (const TTreeCase& row : cases) {
    const testing::TTempDir dir;
    const fs::path root = dir.Path() / "root";
    fs::create_directories(root);
    std::optional<TFolderTree> tree;
    {
      // 40 descriptors: the tree holds 20 levels at most; it is asked for 61.
      std::optional<TFewDescriptors> few;
      if (row.FewDescriptors) few.emplace(40);
      tree.emplace(root.string());
      for (int i = 0; i < 30; ++i) {
        tree->Folder("d" + std::to_string(i) + "\\x", true);
      }
      tree->Folder("d3/x/deep", true);
    }
    row.Change(root);
    std::string error;
    try {
      tree->CheckAll();
    } catch (const EInOutError& e) {
      error = e.what();
    }
    if (!row.Named) {
      EXPECT_EQ(error, "") << row.Label;
      continue;
    }
    EXPECT_EQ(error, "Cannot write into folder \"" + (root / *row.Named).string() + "\": the folder was replaced while files were written")
        << row.Label;
  }
}

}  // namespace
}  // namespace zar
