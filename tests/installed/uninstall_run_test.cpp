// Removing an install by its record while someone who may write into the install directory
// swaps a level of it for a link between the check of a file and its removal: nothing
// outside the install directory may go.

#include "installed/uninstall_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/earlier_install.h"
#include "support/recording_desktop.h"
#include "support/test_support.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

struct TSwapCase {
  const char* Label;
  std::vector<std::string> Files;  // recorded, all unchanged
  const char* SwappedWhen;         // the file whose removal is next when the swap happens
  const char* Swapped;             // the level swapped for a link to the outside folder
};

const TSwapCase kSwaps[] = {
    {"TheFilesFolder", {"sub/a.txt", "sub/b.txt"}, "sub/a.txt", "sub"},
    {"AFolderHigherUp", {"top/mid/a.txt", "top/mid/b.txt"}, "top/mid/a.txt", "top"},
    {"AfterItsFilesWereChecked", {"first.txt", "sub/a.txt"}, "first.txt", "sub"},
};

class UninstallSwapTest : public ::testing::TestWithParam<TSwapCase> {};

TEST_P(UninstallSwapTest, RemovesNothingOutside) {
  const TSwapCase& c = GetParam();
  testing::TTempDir root;
  const std::string dir = root / "inst";
  std::vector<testing::TEarlierFile> files;
  for (const std::string& path : c.Files) files.push_back({path, "bytes of " + path});
  testing::WriteEarlierInstall(dir, files);
  // The outside folder holds the same files with the same bytes: a removal through the link
  // would find them unchanged.
  const std::string outside = root / "outside";
  testing::WriteEarlierInstall(outside, files);
  const std::vector<std::string> outsideBefore = testing::FilesUnder(outside);

  testing::TRecordingDesktop desktop;
  TUninstallOptions options;
  options.Jobs = 1;
  options.BeforeRemoval = [&](const std::string& recorded) {
    if (recorded != c.SwappedWhen) return;
    fs::rename(fs::path(dir) / c.Swapped, fs::path(dir) / (std::string(c.Swapped) + "-moved"));
    fs::create_directory_symlink(fs::path(outside) / c.Swapped, fs::path(dir) / c.Swapped);
  };
  RunUninstall(dir, desktop, options);

  EXPECT_EQ(testing::FilesUnder(outside), outsideBefore);
  for (const std::string& path : c.Files)
    EXPECT_EQ(ReadFileBytes((fs::path(outside) / path).string()), "bytes of " + path) << path;
}

INSTANTIATE_TEST_SUITE_P(Swaps, UninstallSwapTest, ::testing::ValuesIn(kSwaps),
                         [](const ::testing::TestParamInfo<TSwapCase>& info) { return info.param.Label; });

}  // namespace
}  // namespace zar
